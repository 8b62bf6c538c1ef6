#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "midi/HeldNotes.h"
#include "midi/MidiParser.h"
#include "midi/MidiTimer.h"
#include "midi/SentEchoes.h"

namespace melvora {

// What to recognise once the keys have settled: every note held, of them the ones that went
// down since the last time (the hand that just played), and the held keys of the chord taken
// last (see MidiInput::TookChord).
struct SettledNotes {
    std::vector<int> held;
    std::vector<int> pressed;
    std::vector<int> chordKeys;
    // No key of the chord taken last has come up since.
    bool chordWhole = false;
    // The keys pressed began within RollMilliseconds of that chord's last key: they may be the
    // end of a roll that chord was taken from.
    bool extending = false;
};

// Turns incoming MIDI bytes into chords to recognise. Only keys going down start the wait, and
// every note-on is a key going down, even for a note counted as held (its note-off was lost, or
// a second keyboard plays it too). Letting go of keys hands on nothing, so the chord taken stays
// shown whatever order and pace the keys come up in. When the settle timer runs out, Due says
// whether the keys are to be read now or the wait goes on:
// - a chord struck at once (three keys or more, no pause between them longer than the settle)
//   is read SettleMilliseconds after its last key;
// - one or two keys, or keys with a longer pause between them (a rolled chord), are read only
//   once no key went down for RollMilliseconds, so a roll is read once, at its end;
// - while keys pressed before are still down (a legato change, a held bass, a melody note over
//   a held chord), the keys are read LegatoMilliseconds after the first new key went down, or as
//   soon as none of the keys pressed before is down any more: the keys let go by then do not
//   belong to the new chord.
class MidiInput {
public:
    static constexpr int SettleMilliseconds = 40;
    static constexpr int RollMilliseconds = 110;
    static constexpr int LegatoMilliseconds = 200;

    explicit MidiInput(MidiTimer& settleTimer) : timer_(settleTimer) {}

    void Feed(const std::uint8_t* bytes, std::size_t count);
    // HeldNotes::AllChannels, HeldNotes::AllButDrums or 1..16; starts no wait by itself.
    void SetChannelFilter(int channel);
    int ChannelFilter() const { return held_.ChannelFilter(); }
    // Only keys below `note` are chord keys (as an arranger keyboard's split point); 0 for all.
    // Keys at or above it are passed over.
    void SetSplit(int note) { split_ = note; }

    // A message the program sent to the keyboard: its echo, should it come back, is passed over.
    void ExpectEcho(const std::vector<std::uint8_t>& message) {
        echoes_.Sent(message, timer_.Now());
    }

    // Forgets held notes and any partial message, e.g. when the source changes.
    void Reset();
    // Forgets the held notes only: their note-offs will not come (their sender went away).
    void ForgetHeld();

    // Call when the settle timer runs out: true when the keys are to be read now (Settle);
    // otherwise the timer runs again for the rest of the wait.
    bool Due();

    // The notes to recognise (none when every key is up); the keys pressed count from here anew.
    SettledNotes Settle();

    // The held keys the chord just taken from the last Settle was read from.
    void TookChord(const std::vector<int>& keys);

    const HeldNotes& Held() const { return held_; }

private:
    static constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::min() / 2;

    void Take(const MidiEvent& event, bool& keyDown);
    void KeyDown(std::int64_t now);
    std::bitset<128> Visible() const;
    std::int64_t DueTime() const;
    void EndGesture();

    MidiTimer& timer_;
    MidiParser parser_;
    HeldNotes held_;
    SentEchoes echoes_;
    std::bitset<128> pressed_;    // went down since the last Settle
    std::bitset<128> chordKeys_;  // the keys of the chord taken last, while held
    bool chordWhole_ = false;
    int split_ = 0;
    bool pending_ = false;  // keys went down that are not read yet
    bool rolled_ = false;   // a pause between two of them was longer than the settle
    bool extending_ = false;
    std::int64_t firstDown_ = Never, lastDown_ = Never;
    std::int64_t settledDown_ = Never, chordDown_ = Never;
};

}  // namespace melvora

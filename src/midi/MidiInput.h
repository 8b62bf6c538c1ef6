#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/HeldNotes.h"
#include "midi/MidiParser.h"
#include "midi/MidiTimer.h"

namespace melvora {

// What to recognise once the keys have settled: every note held, and of them the ones that went
// down since the last time (the hand that just played, over a held bass or a stuck note).
struct SettledNotes {
    std::vector<int> held;
    std::vector<int> pressed;
};

// Turns incoming MIDI bytes into chords to recognise. Only keys going down start the wait: the
// held set is handed on once no further key went down for SettleMilliseconds. Letting go of keys
// hands on nothing, so the chord taken stays shown whatever order and pace the keys come up in.
class MidiInput {
public:
    static constexpr int SettleMilliseconds = 40;

    explicit MidiInput(MidiTimer& settleTimer) : timer_(settleTimer) {}

    void Feed(const std::uint8_t* bytes, std::size_t count);
    // HeldNotes::AllChannels, HeldNotes::AllButDrums or 1..16; starts no wait by itself.
    void SetChannelFilter(int channel);
    int ChannelFilter() const { return held_.ChannelFilter(); }

    // Forgets held notes and any partial message, e.g. when the source changes.
    void Reset();

    // Call when the settle timer runs out: the notes to recognise (none when every key is up);
    // the keys pressed count from here anew.
    SettledNotes Settle();

    const HeldNotes& Held() const { return held_; }

private:
    void Take(const MidiEvent& event, bool& keyDown);

    MidiTimer& timer_;
    MidiParser parser_;
    HeldNotes held_;
    std::bitset<128> pressed_;
};

}  // namespace melvora

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/HeldNotes.h"
#include "midi/MidiParser.h"
#include "midi/MidiTimer.h"

namespace melvora {

// Turns incoming MIDI bytes into chords to recognise: a held set is handed on once it has stayed
// unchanged for SettleMilliseconds and is not empty. Letting go of every key hands on nothing,
// so the last chord stays shown.
class MidiInput {
public:
    static constexpr int SettleMilliseconds = 40;

    explicit MidiInput(MidiTimer& settleTimer) : timer_(settleTimer) {}

    void Feed(const std::uint8_t* bytes, std::size_t count);
    void SetChannelFilter(int channel);  // HeldNotes::AllChannels or 1..16
    int ChannelFilter() const { return held_.ChannelFilter(); }

    // Forgets held notes and any partial message, e.g. when the source changes.
    void Reset();

    // Call when the settle timer runs out: the held notes to recognise, or none.
    std::vector<int> Settled() const;

    const HeldNotes& Held() const { return held_; }

private:
    void Changed();

    MidiTimer& timer_;
    MidiParser parser_;
    HeldNotes held_;
};

}  // namespace melvora

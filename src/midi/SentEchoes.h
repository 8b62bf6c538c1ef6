#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "midi/MidiParser.h"

namespace melvora {

// The notes the program sent, as they may come back on its input: a keyboard with its MIDI echo
// (thru) on plays what it receives out again, some 70 to 200 ms later, and those notes are not
// the player's. Each note-on and note-off sent is expected back once, on any channel (a keyboard
// may echo on its own), within EchoMilliseconds; the first like it that comes then is its echo.
class SentEchoes {
public:
    static constexpr int EchoMilliseconds = 500;

    // A message sent at `now`; only note-ons and note-offs are expected back.
    void Sent(const std::vector<std::uint8_t>& message, std::int64_t now);

    // Whether the event is the echo of a note sent; an echo counts once.
    bool IsEcho(const MidiEvent& event, std::int64_t now);

private:
    struct Expected {
        MidiEvent::Kind kind;
        int note;
        std::int64_t until;
    };

    std::deque<Expected> expected_;  // in the order sent
};

}  // namespace melvora

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace melvora {

// What the parser reports of a MIDI byte stream: notes, and the channel mode messages that end
// every note of a channel. Everything else is passed over.
struct MidiEvent {
    enum Kind { NoteOn, NoteOff, AllNotesOff };
    Kind kind = NoteOn;
    int channel = 1;  // 1..16
    int note = 0;     // 0..127; 0 for AllNotesOff
    int velocity = 0;
};

// Reads a MIDI byte stream that may arrive in pieces: running status, note-on with velocity 0 as
// note-off, real-time bytes anywhere (even inside a message), system exclusive skipped, messages
// cut short by a new status byte dropped, and data bytes with no status before them ignored.
class MidiParser {
public:
    using Sink = std::function<void(const MidiEvent&)>;

    void Feed(const std::uint8_t* bytes, std::size_t count, const Sink& sink);
    void Reset();

private:
    void Status(std::uint8_t byte);
    void Data(std::uint8_t byte, const Sink& sink);
    void Complete(const Sink& sink);

    std::uint8_t status_ = 0;  // running status of a channel message, 0 when none
    int needed_ = 0;           // data bytes the current message takes
    int have_ = 0;
    std::uint8_t data_[2] = {0, 0};
    bool inSysex_ = false;
    bool inSystemCommon_ = false;  // data of a system common message, passed over
};

}  // namespace melvora

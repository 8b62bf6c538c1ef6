#include "midi/MidiParser.h"

namespace melvora {
namespace {

constexpr int ChannelDataBytes(std::uint8_t status) {
    const int kind = status >> 4;
    return (kind == 0xC || kind == 0xD) ? 1 : 2;
}

// Data bytes after a system common status (0xF1..0xF6); sysex (0xF0) runs until its end.
constexpr int SystemCommonDataBytes(std::uint8_t status) {
    switch (status) {
        case 0xF1:
        case 0xF3:
            return 1;
        case 0xF2:
            return 2;
        default:
            return 0;
    }
}

constexpr std::uint8_t ControlChange = 0xB;
constexpr int AllSoundOff = 120;
constexpr int AllNotesOffController = 123;

}  // namespace

void MidiParser::Reset() {
    *this = MidiParser();
}

void MidiParser::Feed(const std::uint8_t* bytes, std::size_t count, const Sink& sink) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte >= 0xF8) continue;  // real-time: neither ends nor interrupts anything
        if (byte & 0x80)
            Status(byte);
        else
            Data(byte, sink);
    }
}

void MidiParser::Status(std::uint8_t byte) {
    have_ = 0;
    inSysex_ = false;
    inSystemCommon_ = false;
    if (byte < 0xF0) {
        status_ = byte;
        needed_ = ChannelDataBytes(byte);
        return;
    }
    // System common messages cancel running status.
    status_ = 0;
    if (byte == 0xF0) {
        inSysex_ = true;
    } else {
        needed_ = SystemCommonDataBytes(byte);
        inSystemCommon_ = needed_ > 0;
    }
}

void MidiParser::Data(std::uint8_t byte, const Sink& sink) {
    if (inSysex_) return;
    if (inSystemCommon_) {
        if (++have_ == needed_) inSystemCommon_ = false;
        return;
    }
    if (status_ == 0) return;  // no status to go with it
    data_[have_++] = byte;
    if (have_ < needed_) return;
    have_ = 0;  // running status: the next data bytes start a new message
    Complete(sink);
}

void MidiParser::Complete(const Sink& sink) {
    const int kind = status_ >> 4;
    MidiEvent e;
    e.channel = (status_ & 0x0F) + 1;
    if (kind == 0x9 || kind == 0x8) {
        e.note = data_[0];
        e.velocity = data_[1];
        e.kind = (kind == 0x9 && e.velocity > 0) ? MidiEvent::NoteOn : MidiEvent::NoteOff;
        sink(e);
    } else if (kind == ControlChange &&
               (data_[0] == AllSoundOff || data_[0] == AllNotesOffController)) {
        e.kind = MidiEvent::AllNotesOff;
        sink(e);
    }
}

}  // namespace melvora

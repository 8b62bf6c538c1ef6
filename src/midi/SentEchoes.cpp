/*
 * Matches incoming notes against a queue of the notes recently sent, so that each one sent
 * swallows at most one like event before its deadline.
 */
#include "midi/SentEchoes.h"

#include <algorithm>

namespace melvora {

void SentEchoes::Sent(const std::vector<std::uint8_t>& message, std::int64_t now) {
    if (message.size() < 3) return;
    const int kind = message[0] >> 4;
    if (kind != 0x8 && kind != 0x9) return;
    // MIDI reads a note-on with velocity 0 as a note-off, so 90 3C 00 is expected back as NoteOff
    // of note 60.
    const bool on = kind == 0x9 && message[2] > 0;
    expected_.push_back(
        {on ? MidiEvent::NoteOn : MidiEvent::NoteOff, message[1] & 0x7F, now + EchoMilliseconds});
}

bool SentEchoes::IsEcho(const MidiEvent& event, std::int64_t now) {
    while (!expected_.empty() && expected_.front().until < now) expected_.pop_front();
    const auto found = std::find_if(expected_.begin(), expected_.end(), [&](const Expected& e) {
        return e.kind == event.kind && e.note == event.note;
    });
    if (found == expected_.end()) return false;
    expected_.erase(found);
    return true;
}

}  // namespace melvora

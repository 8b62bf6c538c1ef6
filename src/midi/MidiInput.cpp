/*
 * Runs raw bytes through the parser and keeps two records of the result: the notes held and the
 * keys struck since the last Settle. Feed decides about the timer once, after its whole batch.
 * When the timer runs out, the owner calls Settle to collect both.
 */
#include "midi/MidiInput.h"

namespace melvora {

void MidiInput::Feed(const std::uint8_t* bytes, std::size_t count) {
    bool keyDown = false;
    parser_.Feed(bytes, count, [&](const MidiEvent& e) { Take(e, keyDown); });
    if (held_.Notes().empty()) {
        timer_.Stop();
        pressed_.reset();
    } else if (keyDown) {
        timer_.Start(SettleMilliseconds);
    }
}

void MidiInput::Take(const MidiEvent& event, bool& keyDown) {
    const bool changed = held_.Apply(event);
    if (event.kind != MidiEvent::NoteOn || !held_.Passes(event.channel)) return;
    pressed_.set(static_cast<std::size_t>(event.note));
    // A note-on that Apply reports as no change still counts as pressed but starts no wait.
    keyDown = keyDown || changed;
}

void MidiInput::SetChannelFilter(int channel) {
    held_.SetChannelFilter(channel);
}

void MidiInput::Reset() {
    parser_.Reset();
    held_.Clear();
    pressed_.reset();
    timer_.Stop();
}

SettledNotes MidiInput::Settle() {
    SettledNotes settled;
    settled.held = held_.Notes();
    for (int note : settled.held)
        if (pressed_.test(static_cast<std::size_t>(note))) settled.pressed.push_back(note);
    pressed_.reset();
    return settled;
}

}  // namespace melvora

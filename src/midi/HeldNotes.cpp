/*
 * Tracks pressed notes in one bitset per channel and merges the channels that pass the filter into
 * a single view. Changes are found by comparing that view before and after. The filter affects
 * reading, not storing: notes on a hidden channel are still recorded and appear once the filter
 * lets them through.
 */
#include "midi/HeldNotes.h"

namespace melvora {

bool HeldNotes::Apply(const MidiEvent& event) {
    if (event.channel < 1 || event.channel > 16) return false;
    const std::bitset<128> before = Visible();
    std::bitset<128>& channel = down_[static_cast<std::size_t>(event.channel - 1)];
    switch (event.kind) {
        case MidiEvent::NoteOn:
            if (event.note >= 0 && event.note < 128)
                channel.set(static_cast<std::size_t>(event.note));
            break;
        case MidiEvent::NoteOff:
            if (event.note >= 0 && event.note < 128)
                channel.reset(static_cast<std::size_t>(event.note));
            break;
        case MidiEvent::AllNotesOff:
            channel.reset();
            break;
    }
    // With all channels shown and note 60 held on 1 and 2, releasing it on 1 leaves the view
    // unchanged and gives false.
    return Visible() != before;
}

bool HeldNotes::SetChannelFilter(int channel) {
    // A refused value keeps the old filter and gives false, just like an accepted one that changes
    // no visible note.
    if (channel < AllButDrums || channel > 16) return false;
    const std::bitset<128> before = Visible();
    filter_ = channel;
    return Visible() != before;
}

// The filter stays as it is, and unlike Apply this does not report a change.
void HeldNotes::Clear() {
    for (auto& channel : down_) channel.reset();
}

bool HeldNotes::Passes(int channel) const {
    if (filter_ == AllChannels) return true;
    if (filter_ == AllButDrums) return channel != DrumChannel;
    return channel == filter_;
}

std::bitset<128> HeldNotes::Visible() const {
    std::bitset<128> all;
    for (int c = 1; c <= 16; ++c)
        if (Passes(c)) all |= down_[static_cast<std::size_t>(c - 1)];
    return all;
}

std::vector<int> HeldNotes::Notes() const {
    const std::bitset<128> visible = Visible();
    std::vector<int> notes;
    for (std::size_t n = 0; n < visible.size(); ++n)
        if (visible.test(n)) notes.push_back(static_cast<int>(n));
    return notes;
}

}  // namespace melvora

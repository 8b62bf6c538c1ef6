#include "midi/MidiInput.h"

namespace melvora {

void MidiInput::Feed(const std::uint8_t* bytes, std::size_t count) {
    bool changed = false;
    parser_.Feed(bytes, count, [&](const MidiEvent& e) { changed = held_.Apply(e) || changed; });
    if (changed) Changed();
}

void MidiInput::SetChannelFilter(int channel) {
    if (held_.SetChannelFilter(channel)) Changed();
}

void MidiInput::Reset() {
    parser_.Reset();
    held_.Clear();
    timer_.Stop();
}

void MidiInput::Changed() {
    if (held_.Notes().empty())
        timer_.Stop();
    else
        timer_.Start(SettleMilliseconds);
}

std::vector<int> MidiInput::Settled() const {
    return held_.Notes();
}

}  // namespace melvora

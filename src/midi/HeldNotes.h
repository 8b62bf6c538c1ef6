#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "midi/MidiParser.h"

namespace melvora {

// The notes held down, per channel, seen through a channel filter: 0 for all channels ("alle"),
// or one channel 1..16. A note held on two channels counts once until both release it.
class HeldNotes {
public:
    static constexpr int AllChannels = 0;

    // Returns true when the held set as the filter sees it has changed.
    bool Apply(const MidiEvent& event);
    bool SetChannelFilter(int channel);
    int ChannelFilter() const { return filter_; }
    void Clear();

    // The held notes through the filter, ascending, each once.
    std::vector<int> Notes() const;

private:
    std::bitset<128> Visible() const;

    std::array<std::bitset<128>, 16> down_{};
    int filter_ = AllChannels;
};

}  // namespace melvora

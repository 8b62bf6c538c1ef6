#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "midi/MidiParser.h"

namespace melvora {

// The notes held down, per channel, seen through a channel filter: every channel ("alle"), every
// channel but the drums' 10 ("alle außer 10"), or one channel 1..16. A note held on two
// channels counts once until both release it.
class HeldNotes {
public:
    static constexpr int AllChannels = 0;
    static constexpr int AllButDrums = -1;
    static constexpr int DrumChannel = 10;

    // Returns true when the held set as the filter sees it has changed.
    bool Apply(const MidiEvent& event);
    bool SetChannelFilter(int channel);
    int ChannelFilter() const { return filter_; }
    // Whether the filter lets this channel (1..16) through.
    bool Passes(int channel) const;
    void Clear();

    // The held notes through the filter, ascending, each once.
    std::vector<int> Notes() const;

private:
    std::bitset<128> Visible() const;

    std::array<std::bitset<128>, 16> down_{};
    int filter_ = AllButDrums;
};

}  // namespace melvora

#include "midi/MidiSender.h"

#include <cstdint>

namespace melvora {
namespace {

constexpr std::uint8_t ReleaseVelocity = 64;

std::uint8_t StatusByte(int kind, int channel) {
    return static_cast<std::uint8_t>((kind << 4) | (channel - 1));
}

}  // namespace

void MidiSender::SetChannel(int channel) {
    if (channel >= 1 && channel <= 16) channel_ = channel;
}

void MidiSender::SendKeys(const std::vector<int>& positions) {
    std::vector<int> notes;
    for (int p : positions)
        if (p >= 0 && p < PictureKeys) notes.push_back(PictureLowestNote + p);
    // The same keys while still down are let go and struck again: each click is a choice of
    // its own, which the keyboard hears as the player pressing the keys anew.
    ReleaseAll();
    for (int note : notes) {
        port_.Send({StatusByte(0x9, channel_), static_cast<std::uint8_t>(note),
                    static_cast<std::uint8_t>(Velocity)});
        sounding_.push_back(note);
    }
    soundingChannel_ = channel_;
    if (!sounding_.empty()) timer_.Start(HoldMilliseconds);
}

void MidiSender::ReleaseAll() {
    timer_.Stop();
    for (int note : sounding_)
        port_.Send(
            {StatusByte(0x8, soundingChannel_), static_cast<std::uint8_t>(note), ReleaseVelocity});
    sounding_.clear();
}

}  // namespace melvora

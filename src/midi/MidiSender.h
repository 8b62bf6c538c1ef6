#pragma once

#include <vector>

#include "chords/ChordTable.h"
#include "midi/MidiOutputPort.h"
#include "midi/MidiTimer.h"

namespace melvora {

// Plays a chord's one-finger keys to the keyboard: picture position 0 (c) is MIDI note
// PictureLowestNote (36), e' is 52; note-on with velocity 100 on the chosen channel; the keys
// are let go when the next chord is sent or after HoldMilliseconds, whichever comes first.
class MidiSender {
public:
    static constexpr int HoldMilliseconds = 300;
    static constexpr int Velocity = 100;

    MidiSender(MidiOutputPort& port, MidiTimer& releaseTimer) : port_(port), timer_(releaseTimer) {}

    void SetChannel(int channel);  // 1..16
    int Channel() const { return channel_; }

    // Presses the keys at these picture positions (0..16), after letting go of any still down
    // (the same keys too: they are struck again).
    void SendKeys(const std::vector<int>& positions);

    // Lets go of every key still down; also what the release timer and the exit call.
    void ReleaseAll();

    bool Sounding() const { return !sounding_.empty(); }

private:
    MidiOutputPort& port_;
    MidiTimer& timer_;
    int channel_ = 1;
    int soundingChannel_ = 1;
    std::vector<int> sounding_;
};

}  // namespace melvora

#pragma once

#include <memory>

#include "midi/MidiPort.h"

namespace melvora {

// A running JACK server, reached through libjack; never starts one.
std::unique_ptr<MidiPort> MakeJackMidiPort();

}  // namespace melvora

#pragma once

#include <memory>

#include "midi/MidiPort.h"

namespace melvora {

// The program's ports on a running JACK server, through libjack (never starts a server).
std::unique_ptr<MidiPort> MakeJackMidiPort();

}  // namespace melvora

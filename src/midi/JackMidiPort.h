#pragma once

#include <memory>

#include "midi/MidiPort.h"
#include "modules/SharedLock.h"

namespace melvora {

// The program's ports on a running JACK server, through libjack (never starts a server).
std::unique_ptr<MidiPort> MakeJackMidiPort();

// The lock the ports hold while they open or close their client (with activation and
// deactivation), for the whole module: the program shares it with its other users of libjack.
SharedLock& JackMidiClientLock();

}  // namespace melvora

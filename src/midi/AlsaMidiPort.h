#pragma once

#include <memory>

#include "midi/MidiPort.h"

namespace melvora {

// The ALSA sequencer through RtMidi.
std::unique_ptr<MidiPort> MakeAlsaMidiPort();

}  // namespace melvora

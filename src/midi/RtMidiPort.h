#pragma once

#include <memory>

#include "midi/MidiPort.h"

namespace melvora {

enum class MidiSystem { Alsa, Jack };

// The program's ports on one MIDI system, through RtMidi; a JACK server is never started.
std::unique_ptr<MidiPort> MakeRtMidiPort(MidiSystem system);

}  // namespace melvora

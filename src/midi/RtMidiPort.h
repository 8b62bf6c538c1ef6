#pragma once

#include <memory>

#include "midi/MidiPort.h"

namespace melvora {

// Whether the ALSA sequencer can be opened; asked without a word on the terminal, so that the
// MIDI library is only tried where it will not print its own complaint.
bool AlsaSequencerAnswers();

// The program's ports on the ALSA sequencer, through RtMidi.
std::unique_ptr<MidiPort> MakeAlsaMidiPort();

}  // namespace melvora

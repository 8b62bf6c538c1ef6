#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "midi/MidiPort.h"

namespace melvora {

// Whether this machine shows any sign of a MIDI system: an ALSA sequencer device or a JACK
// server's socket. Cheap, and only a hint: without one, the program need not load the MIDI
// libraries at start-up; asked by the user it still tries.
bool MightHaveMidi();

// Loads the MIDI module (kept apart so that the program does not load the MIDI libraries at
// start-up; `module` instead of the program's own when given) and opens the MIDI system through
// it; nothing when the module or the system is missing, with `why` in one line.
std::unique_ptr<MidiPort> OpenMidiModule(MidiPort::InputHandler onInput,
                                         MidiPort::NoticeHandler onNotice, std::string& why,
                                         const std::filesystem::path& module = {});

}  // namespace melvora

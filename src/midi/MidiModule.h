#pragma once

#include <memory>
#include <string>

#include "midi/MidiPort.h"

namespace melvora {

// Whether this machine shows any sign of a MIDI system: an ALSA sequencer device or a JACK
// server's socket. Cheap, and only a hint: without one, the program need not load the MIDI
// libraries at start-up; asked by the user it still tries.
bool MightHaveMidi();

// Loads the MIDI libraries (kept in their own module so that the program does not load them at
// start-up) and opens the MIDI system; nothing when the module or the system is missing, with
// `why` in one line.
std::unique_ptr<MidiPort> OpenMidiModule(MidiPort::InputHandler onInput,
                                         MidiPort::NoticeHandler onNotice, std::string& why);

// The entry point the module exports under this name.
using OpenSystemMidiFunction = std::unique_ptr<MidiPort> (*)(MidiPort::InputHandler,
                                                             MidiPort::NoticeHandler, std::string&);
inline constexpr const char* OpenSystemMidiSymbol = "MelvoraOpenSystemMidi";

}  // namespace melvora

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "midi/MidiPort.h"

namespace melvora {

// What this machine shows of a MIDI system: an ALSA sequencer device or the socket of the JACK
// server a client would reach. 0 for no sign of either; else a value that changes when one
// appears anew (a server started again makes its socket again), so that a sign left behind by a
// server that died is not taken for a new one. Cheap (a few stat calls, no library), and only a
// hint: without a sign the program need not load the MIDI libraries; asked by the user it still
// tries.
std::uint64_t MidiSystemSign();

// Loads the MIDI module (kept apart so that the program does not load the MIDI libraries at
// start-up; `module` instead of the program's own when given) and opens the MIDI system through
// it; nothing when the module or the system is missing, with `why` in one line.
std::unique_ptr<MidiPort> OpenMidiModule(MidiPort::InputHandler onInput,
                                         MidiPort::NoticeHandler onNotice, std::string& why,
                                         const std::filesystem::path& module = {});

}  // namespace melvora

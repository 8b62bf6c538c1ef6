#include "midi/MidiPort.h"
#include "midi/RtMidiPort.h"

namespace melvora {

std::unique_ptr<MidiPort> OpenSystemMidi(MidiPort::InputHandler onInput, std::string& why) {
    for (const MidiSystem system : {MidiSystem::Alsa, MidiSystem::Jack}) {
        std::unique_ptr<MidiPort> port = MakeRtMidiPort(system);
        if (port->Open(onInput)) return port;
    }
    // For the terminal, hence UTF-8.
    why = "MIDI nicht verf\xC3\xBCgbar (kein ALSA-Sequencer, kein JACK-Server)";
    return nullptr;
}

}  // namespace melvora

#include "midi/AlsaMidiPort.h"
#include "midi/JackMidiPort.h"
#include "midi/MidiPort.h"

namespace melvora {

std::unique_ptr<MidiPort> OpenSystemMidi(MidiPort::InputHandler onInput, std::string& why) {
    for (auto make : {MakeAlsaMidiPort, MakeJackMidiPort}) {
        std::unique_ptr<MidiPort> port = make();
        if (port->Open(onInput)) return port;
    }
    // For the terminal, hence UTF-8.
    why = "MIDI nicht verf\xC3\xBCgbar (kein ALSA-Sequencer, kein JACK-Server)";
    return nullptr;
}

}  // namespace melvora

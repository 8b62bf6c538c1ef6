/*
 * Tries ALSA first and falls back to JACK if the sequencer does not answer or its port fails to
 * open; null comes with a reason in `why`.
 */
#include "midi/JackMidiPort.h"
#include "midi/MidiPort.h"
#include "midi/RtMidiPort.h"

namespace melvora {

std::unique_ptr<MidiPort> OpenSystemMidi(MidiPort::InputHandler onInput,
                                         MidiPort::NoticeHandler onNotice, std::string& why) {
    if (AlsaSequencerAnswers()) {
        std::unique_ptr<MidiPort> port = MakeAlsaMidiPort();
        // Both handlers are copied here, since the JACK attempt may still need them.
        if (port->Open(onInput, onNotice)) return port;
    }
    std::unique_ptr<MidiPort> port = MakeJackMidiPort();
    if (port->Open(std::move(onInput), std::move(onNotice))) return port;
    // For the terminal, hence UTF-8.
    why = "MIDI nicht verf\xC3\xBCgbar (kein ALSA-Sequencer, kein JACK-Server)";
    return nullptr;
}

}  // namespace melvora

// The MIDI module's one export: the loader finds it by name.
#include "midi/MidiModule.h"

extern "C" __attribute__((visibility("default"))) std::unique_ptr<melvora::MidiPort>
MelvoraOpenSystemMidi(melvora::MidiPort::InputHandler onInput,
                      melvora::MidiPort::NoticeHandler onNotice, std::string& why) {
    return melvora::OpenSystemMidi(std::move(onInput), std::move(onNotice), why);
}

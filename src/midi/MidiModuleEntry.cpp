// The MIDI module's one export: the loader finds it by name.
#include "midi/MidiModule.h"

// The only caller is the program's loader, C++ built with this module: it is found by dlsym,
// which needs an unmangled name, not called from C. Clang warns about the C++ return type all
// the same; until the entry point hands over plain-C types, that warning says nothing here.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" __attribute__((visibility("default"))) std::unique_ptr<melvora::MidiPort>
MelvoraOpenSystemMidi(melvora::MidiPort::InputHandler onInput,
                      melvora::MidiPort::NoticeHandler onNotice, std::string& why) {
    return melvora::OpenSystemMidi(std::move(onInput), std::move(onNotice), why);
}

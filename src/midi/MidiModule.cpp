#include "midi/MidiModule.h"

#include <unistd.h>

#include <cstdlib>

#include "modules/PrivateModules.h"

namespace melvora {
namespace {

constexpr const char* ModuleName = "melvora-midi.so";

}  // namespace

bool MightHaveMidi() {
    if (access("/dev/snd/seq", F_OK) == 0) return true;
    // The JACK server a client would reach: JACK 2 keeps its socket in /dev/shm, JACK 1 a
    // folder per user and server.
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    const std::string server = (named && *named) ? named : "default";
    const std::string uid = std::to_string(getuid());
    return access(("/dev/shm/jack_" + server + "_" + uid + "_0").c_str(), F_OK) == 0 ||
           access(("/dev/shm/jack-" + uid + "/" + server).c_str(), F_OK) == 0;
}

std::unique_ptr<MidiPort> OpenMidiModule(MidiPort::InputHandler onInput,
                                         MidiPort::NoticeHandler onNotice, std::string& why) {
    const ModuleLoad load = LoadPrivateModule({ModuleName, OpenSystemMidiSymbol, "MIDI-Modul", {}});
    if (!load.entry) {
        why =
            "MIDI nicht verf\xC3\xBC"
            "gbar (" +
            load.problem + ")";
        return nullptr;
    }
    auto open = reinterpret_cast<OpenSystemMidiFunction>(load.entry);
    return open(std::move(onInput), std::move(onNotice), why);
}

}  // namespace melvora

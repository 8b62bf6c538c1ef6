#include "midi/MidiModule.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "modules/PrivateModules.h"

namespace melvora {
namespace {

constexpr const char* ModuleName = "melvora-midi.so";

// Mixes what makes the file at `path` this very one (device, inode, last change) into `sign`;
// false when there is none.
bool Mix(std::uint64_t& sign, const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    const std::uint64_t parts[] = {static_cast<std::uint64_t>(st.st_dev),
                                   static_cast<std::uint64_t>(st.st_ino),
                                   static_cast<std::uint64_t>(st.st_ctim.tv_sec),
                                   static_cast<std::uint64_t>(st.st_ctim.tv_nsec)};
    for (const std::uint64_t part : parts) sign = (sign ^ part) * 0x100000001B3u;
    return true;
}

// The server name as libjack takes it: JACK_DEFAULT_SERVER or "default", with a slash or
// backslash written as '_' in file names.
std::string JackServerName() {
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    std::string name = named ? named : "default";
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    return name;
}

}  // namespace

std::uint64_t MidiSystemSign() {
    // JACK 2 keeps its server's socket in /dev/shm, named by server and user; JACK 1 a folder
    // per user and server.
    const std::string server = JackServerName();
    const std::string uid = std::to_string(geteuid());
    std::uint64_t sign = 0xCBF29CE484222325u;
    bool found = Mix(sign, "/dev/snd/seq");
    found = Mix(sign, "/dev/shm/jack_" + server + "_" + uid + "_0") || found;
    found = Mix(sign, "/dev/shm/jack-" + uid + "/" + server) || found;
    return found ? sign | 1 : 0;
}

std::unique_ptr<MidiPort> OpenMidiModule(MidiPort::InputHandler onInput,
                                         MidiPort::NoticeHandler onNotice, std::string& why) {
    // Loaded once and kept: the port's code lives in it until the program ends.
    static void* module = nullptr;
    if (!module) {
        const std::string path = FindPrivateModule(ModuleName).string();
        if (!path.empty()) module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!module) {
        why =
            "MIDI nicht verf\xC3\xBC"
            "gbar (MIDI-Modul nicht gefunden)";
        return nullptr;
    }
    auto open = reinterpret_cast<OpenSystemMidiFunction>(dlsym(module, OpenSystemMidiSymbol));
    if (!open) {
        why =
            "MIDI nicht verf\xC3\xBC"
            "gbar (MIDI-Modul unbrauchbar)";
        return nullptr;
    }
    return open(std::move(onInput), std::move(onNotice), why);
}

}  // namespace melvora

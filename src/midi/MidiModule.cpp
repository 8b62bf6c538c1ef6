#include "midi/MidiModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace melvora {
namespace {

constexpr const char* ModuleName = "melvora-midi.so";

// The module lies beside the program in the build tree, or in the program's private module folder
// once installed (found relative to the program first, so that a moved installation works).
std::string FindModule() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path candidates[] = {
        folder / ModuleName,
        folder / MELVORA_MODULE_DIR_FROM_BIN / ModuleName,
        std::filesystem::path(MELVORA_MODULE_DIR) / ModuleName,
    };
    for (const auto& candidate : candidates)
        if (std::filesystem::exists(candidate, error)) return candidate.lexically_normal();
    return {};
}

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

std::unique_ptr<MidiPort> OpenMidiModule(MidiPort::InputHandler onInput, std::string& why) {
    // Loaded once and kept: the port's code lives in it until the program ends.
    static void* module = nullptr;
    if (!module) {
        const std::string path = FindModule();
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
    return open(std::move(onInput), why);
}

}  // namespace melvora

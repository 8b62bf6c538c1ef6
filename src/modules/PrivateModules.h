#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace melvora {

// Where a private module of this name may lie, in the order tried: beside the program (the build
// tree), then in the private module folder relative to the program (an installation, also a
// moved one). A module is never taken from another installation's folder.
std::vector<std::filesystem::path> PrivateModuleCandidates(std::string_view fileName);

// The first of those that exists, or an empty path.
std::filesystem::path FindPrivateModule(std::string_view fileName);

// A private module the program loads when a feature first wants it.
struct ModuleSpec {
    std::string_view fileName;    // "melvora-midi.so"
    const char* entry = nullptr;  // the one function it exports
    std::string_view shownName;   // how the reasons name it: "MIDI-Modul"
    // Loaded instead of searching, when given (tests).
    std::filesystem::path path;
};

// A module's entry point, or why there is none: one line (UTF-8) naming the module.
struct ModuleLoad {
    void* entry = nullptr;
    std::string problem;
};

// Finds the module (the given path, or the first candidate that exists), loads it and looks up
// its entry. A module loaded is kept, with its entry, to the program's end (the libraries beneath
// keep threads and state that do not survive being unloaded): the next call answers from that
// cache without touching the file. A failure is not kept, so a module put in place later loads.
// The reasons: not found; not loadable, with dlerror's text (a library it needs missing, a file
// that is no module); no entry, with dlerror's text. Main thread only.
ModuleLoad LoadPrivateModule(const ModuleSpec& spec);

}  // namespace melvora

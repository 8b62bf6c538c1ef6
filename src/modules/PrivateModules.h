#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "modules/ModuleAbi.h"

namespace melvora {

// Where a private module of this name may lie, in the order tried: beside the program (the build
// tree), then in the private module folder relative to the program (an installation, also a
// moved one). A module is never taken from another installation's folder.
std::vector<std::filesystem::path> PrivateModuleCandidates(std::string_view fileName);

// The first of those that exists, or an empty path.
std::filesystem::path FindPrivateModule(std::string_view fileName);

// A private module the program loads when a feature first wants it.
struct ModuleRequest {
    std::string_view fileName;     // "melvora-midi.so"
    const char* entry = nullptr;   // the one function it exports (a MelvoraModuleEntry)
    std::uint32_t abiVersion = 0;  // the version of its table this program is built for
    std::string_view shownName;    // how the reasons name it: "MIDI-Modul"
    // Loaded instead of searching, when given (tests).
    std::filesystem::path path;
};

// A module's table, or why there is none: one line (UTF-8) naming the module.
struct ModuleLoad {
    const MelvoraModuleHeader* table = nullptr;
    std::string problem;
};

// The module's own table, which opens with the header.
template <class Table>
const Table* TableOf(const ModuleLoad& load) {
    static_assert(std::is_standard_layout_v<Table> && offsetof(Table, header) == 0);
    return reinterpret_cast<const Table*>(load.table);
}

// Finds the module (the given path, or the first candidate that exists), loads it, asks its entry
// for its table and takes the table only at the version asked for. A module taken is kept, with
// its table, to the program's end (the libraries beneath
// keep threads and state that do not survive being unloaded): the next call answers from that
// cache without touching the file. A failure is not kept, so a module put in place later loads.
// The reasons: not found; not loadable, with dlerror's text (a library it needs missing, a file
// that is no module); no entry, with dlerror's text; another version (a module of another build
// of the program), with both versions. Main thread only.
ModuleLoad LoadPrivateModule(const ModuleRequest& wanted);

}  // namespace melvora

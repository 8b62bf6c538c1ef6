/*
 * Finds a module's shared object, loads it and hands out its function table, or one line saying
 * which step failed. A load asks the cache, settles the path, opens the library, looks up the
 * entry, calls it and compares versions. Only a table that passed the last check enters the cache,
 * which has no lock.
 */
#include "modules/PrivateModules.h"

#include <dlfcn.h>

#include <map>

namespace melvora {
namespace {

// Follows the kernel's link to the running binary, so neither the working directory nor argv[0]
// matters. If the link cannot be read, the path is empty and there are no candidates.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

std::string Named(const ModuleRequest& wanted, std::string_view what) {
    return std::string(wanted.shownName) + " " + std::string(what);
}

// dlerror gives each message once, then null until the next failure.
std::string DlError() {
    const char* text = dlerror();
    return text ? text : "unbekannter Fehler";
}

// The entries of the modules loaded so far, by the path asked for or the file name searched.
std::map<std::string, const MelvoraModuleHeader*>& Loaded() {
    static std::map<std::string, const MelvoraModuleHeader*> loaded;
    return loaded;
}

}  // namespace

std::vector<std::filesystem::path> PrivateModuleCandidates(std::string_view fileName) {
    std::vector<std::filesystem::path> candidates;
    if (const std::filesystem::path folder = ProgramFolder(); !folder.empty()) {
        candidates.push_back(folder / fileName);
        candidates.push_back((folder / MELVORA_MODULE_DIR_FROM_BIN / fileName).lexically_normal());
    }
    return candidates;
}

std::filesystem::path FindPrivateModule(std::string_view fileName) {
    std::error_code error;
    // With an error code, exists answers false for a path it cannot examine, and the search goes
    // on.
    for (const auto& candidate : PrivateModuleCandidates(fileName))
        if (std::filesystem::exists(candidate, error)) return candidate;
    return {};
}

ModuleLoad LoadPrivateModule(const ModuleRequest& wanted) {
    const std::string key =
        wanted.path.empty() ? std::string(wanted.fileName) : wanted.path.string();
    if (auto known = Loaded().find(key); known != Loaded().end()) return {known->second, {}};
    std::error_code error;
    const std::filesystem::path path =
        wanted.path.empty() ? FindPrivateModule(wanted.fileName) : wanted.path;
    if (path.empty() || !std::filesystem::exists(path, error))
        return {nullptr, Named(wanted, "nicht gefunden")};
    // RTLD_NOW makes an unresolved function fail here, not at its first call; RTLD_LOCAL keeps the
    // module's symbols from libraries loaded later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return {nullptr, Named(wanted, "nicht ladbar: ") + DlError()};
    // Drops any older message, so that the text read below belongs to dlsym.
    dlerror();
    auto entry = reinterpret_cast<MelvoraModuleEntry>(dlsym(module, wanted.entry));
    if (!entry) {
        // The reason is built before dlclose, which may replace dlerror's text.
        const std::string why = Named(wanted, "unbrauchbar: ") + DlError();
        dlclose(module);
        return {nullptr, why};
    }
    // A module refused stays mapped: its entry has run, and what it set up is left alone.
    const MelvoraModuleHeader* table = entry();
    if (!table) return {nullptr, Named(wanted, "unbrauchbar: keine Tabelle: ") + path.string()};
    if (table->abiVersion != wanted.abiVersion)
        return {nullptr, Named(wanted, "passt nicht zu diesem Programm (Version ") +
                             std::to_string(table->abiVersion) + " statt " +
                             std::to_string(wanted.abiVersion) + "): " + path.string()};
    Loaded().emplace(key, table);
    return {table, {}};
}

}  // namespace melvora

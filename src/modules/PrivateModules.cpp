#include "modules/PrivateModules.h"

namespace melvora {
namespace {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

std::vector<std::filesystem::path> PrivateModuleCandidates(std::string_view fileName) {
    std::vector<std::filesystem::path> candidates;
    if (const std::filesystem::path folder = ProgramFolder(); !folder.empty()) {
        candidates.push_back(folder / fileName);
        candidates.push_back((folder / MELVORA_MODULE_DIR_FROM_BIN / fileName).lexically_normal());
    }
    candidates.push_back(std::filesystem::path(MELVORA_MODULE_DIR) / fileName);
    return candidates;
}

std::filesystem::path FindPrivateModule(std::string_view fileName) {
    std::error_code error;
    for (const auto& candidate : PrivateModuleCandidates(fileName))
        if (std::filesystem::exists(candidate, error)) return candidate;
    return {};
}

}  // namespace melvora

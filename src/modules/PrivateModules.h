#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace melvora {

// Where a private module of this name may lie, in the order to try: beside the program (the
// build tree), in the private module folder relative to the program (so a moved installation
// works), then where it was configured to be installed.
std::vector<std::filesystem::path> PrivateModuleCandidates(std::string_view fileName);

// The first of those that exists, or an empty path.
std::filesystem::path FindPrivateModule(std::string_view fileName);

}  // namespace melvora

#pragma once

#include <span>
#include <string_view>

namespace melvora::assets {

// One built-in file as the build packed it (see Packing.h), under its name in assets/.
struct PackedFile {
    std::string_view name;
    std::span<const unsigned char> packed;
};

// Every built-in file; defined in the generated PackedFiles.cpp.
std::span<const PackedFile> PackedFiles();

}  // namespace melvora::assets

/*
 * Finds a built-in file by exact name in the packed table and unpacks it; an unknown name and a
 * malformed packing both give an empty vector.
 */
#include "assets/Assets.h"

#include <string>
#include <string_view>

#include "assets/EmbeddedFiles.h"
#include "assets/Packing.h"

namespace melvora::assets {

std::vector<unsigned char> EmbeddedFile(std::string_view name) {
    for (const PackedFile& file : PackedFiles()) {
        if (file.name == name) return Unpack(file.packed).value_or(std::vector<unsigned char>{});
    }
    return {};
}

std::vector<unsigned char> KeyPictureBmp(int pictureId) {
    // Checked first, so other ids never reach the lookup.
    if (pictureId < 110 || pictureId > 119) return {};
    return EmbeddedFile("key-" + std::to_string(pictureId) + ".bmp");
}

std::vector<unsigned char> IconRgba() {
    return EmbeddedFile("icon-48.rgba");
}

}  // namespace melvora::assets

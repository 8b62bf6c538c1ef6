/*
 * Serves the built-in files by name, unpacking the matching entry of the packed list. Key pictures
 * go through a shared store while a KeptKeyPictures lives; otherwise each call unpacks anew.
 */
#include "assets/Assets.h"

#include <array>
#include <string>
#include <string_view>

#include "assets/EmbeddedFiles.h"
#include "assets/Packing.h"

namespace melvora::assets {

std::vector<unsigned char> EmbeddedFile(std::string_view name) {
    for (const PackedFile& file : PackedFiles()) {
        // A file that fails to unpack gives the same empty result as an unknown name.
        if (file.name == name) return Unpack(file.packed).value_or(std::vector<unsigned char>{});
    }
    return {};
}

namespace {

int keepers = 0;
std::array<std::vector<unsigned char>, 10> kept;

}  // namespace

KeptKeyPictures::KeptKeyPictures() {
    ++keepers;
}

KeptKeyPictures::~KeptKeyPictures() {
    if (--keepers > 0) return;
    // Swapping with a temporary frees the memory, which clear() would keep.
    for (auto& picture : kept) std::vector<unsigned char>().swap(picture);
}

std::vector<unsigned char> KeyPictureBmp(int pictureId) {
    if (pictureId < 110 || pictureId > 119) return {};
    if (keepers == 0) return EmbeddedFile("key-" + std::to_string(pictureId) + ".bmp");
    auto& picture = kept[static_cast<std::size_t>(pictureId - 110)];
    // An empty slot means not yet unpacked; id 113 uses slot 3.
    if (picture.empty()) picture = EmbeddedFile("key-" + std::to_string(pictureId) + ".bmp");
    return picture;
}

std::vector<unsigned char> IconRgba() {
    return EmbeddedFile("icon-48.rgba");
}

}  // namespace melvora::assets

#include "assets/Assets.h"

#include <string>
#include <string_view>

namespace melvora::assets {

// Defined in the generated EmbeddedFiles.cpp: a built-in file by its name in assets/.
std::span<const unsigned char> EmbeddedFile(std::string_view name);

std::span<const unsigned char> KeyPictureBmp(int pictureId) {
    if (pictureId < 110 || pictureId > 119) return {};
    return EmbeddedFile("key-" + std::to_string(pictureId) + ".bmp");
}

std::span<const unsigned char> IconPng() {
    return EmbeddedFile("icon-48.png");
}

}  // namespace melvora::assets

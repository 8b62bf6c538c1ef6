#pragma once

#include <span>

// The program's built-in pictures, carried inside the executable (no Qt, no file access).
namespace melvora::assets {

// The complete BMP file of key picture `pictureId` (110..119); empty for any other id.
std::span<const unsigned char> KeyPictureBmp(int pictureId);

// The program icon: a 48 x 48 RGBA PNG file.
std::span<const unsigned char> IconPng();

}  // namespace melvora::assets

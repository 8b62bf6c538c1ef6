#pragma once

#include <string_view>
#include <vector>

// The program's built-in pictures, carried inside the executable (no Qt, no file access). Each
// call unpacks a fresh copy of the whole file (but see KeptKeyPictures).
namespace melvora::assets {

// The complete BMP file of key picture `pictureId` (110..119); empty for any other id.
std::vector<unsigned char> KeyPictureBmp(int pictureId);

// While one lives, KeyPictureBmp unpacks each key picture once and hands out copies of it: for
// a process that starts the window over and over, as the tests do. The program starts it once
// and keeps nothing unpacked. One thread only.
class KeptKeyPictures {
public:
    KeptKeyPictures();
    ~KeptKeyPictures();
    KeptKeyPictures(const KeptKeyPictures&) = delete;
    KeptKeyPictures& operator=(const KeptKeyPictures&) = delete;
};

// The program icon's pixels: IconSize rows of IconSize pixels, top row first, each 4 bytes of
// red, green, blue and alpha (not premultiplied). The same pixels as assets/icon-48.png, which
// the desktop shows; raw, so that the window needs no PNG decoder at start-up.
inline constexpr int IconSize = 48;
std::vector<unsigned char> IconRgba();

// A built-in file by its name in assets/ (e.g. "key-110.bmp"); empty for an unknown name.
std::vector<unsigned char> EmbeddedFile(std::string_view name);

}  // namespace melvora::assets

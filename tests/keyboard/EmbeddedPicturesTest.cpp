/*
 * Takes the built-in key pictures apart as raw BMP bytes and checks their headers, row padding and
 * fill colours against one table of expected sizes and colours. Le reads header numbers and
 * PixelAt uses it to find a pixel. Neither checks bounds, so the tests that call them first assert
 * something about the size of the data. The last test follows the pictures one step further,
 * through LoadKeyPictures into a fake toolkit that records the calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FakeToolkit.h"
#include "assets/Assets.h"
#include "keyboard/KeyColours.h"
#include "keyboard/KeyPictures.h"

namespace melvora {
namespace {

using Bytes = std::span<const unsigned char>;
using Owned = std::vector<unsigned char>;  // a built-in file as unpacked

// Reads a little-endian number by starting at its highest byte and shifting down. The bytes AA 00
// give 0 first, then 0 << 8 | 0xAA = 170. The size may be at most 4, or the upper bytes would be
// shifted out of the result.
std::uint32_t Le(Bytes b, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | b[at + i];
    return value;
}

// The defaulted comparison lets a whole pixel be checked in one expectation.
struct Rgb3 {
    int r, g, b;
    bool operator==(const Rgb3&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Rgb3.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Rgb3& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixel (x, y) with y counted from the top; the file stores the bottom row first.
Rgb3 PixelAt(Bytes bmp, int x, int y) {
    const int width = static_cast<int>(Le(bmp, 18, 4)), height = static_cast<int>(Le(bmp, 22, 4));
    // BMP rows are filled up to a multiple of four bytes: a width of 58 takes 174 bytes and is
    // stored in 176.
    const int stride = (width * 3 + 3) / 4 * 4;
    // The pixels start after a 14-byte file header and a 40-byte info header. In a picture 58 by
    // 83, the top row y = 0 is stored last, at 54 + 82 * 176 = 14486.
    const std::size_t at = 54 + static_cast<std::size_t>((height - 1 - y) * stride + x * 3);
    // A 24-bit BMP stores blue first, then green, then red.
    return {bmp[at + 2], bmp[at + 1], bmp[at]};
}

struct PictureCase {
    int id;
    int width, height;
    Rgb3 fill;
};

constexpr Rgb3 White{254, 254, 254}, Black{0, 0, 0};
constexpr Rgb3 BlueViolet{101, 92, 226}, LightBlue{104, 138, 248};

// Ids 110 to 114 are the normal looks and 115 to 119 the highlighted ones; 114 and 115 are the
// black key. Several tests below run through this table.
constexpr PictureCase kPictures[] = {
    {110, 58, 83, White},       {111, 35, 170, White},      {112, 21, 173, White},
    {113, 38, 171, White},      {114, 40, 168, Black},      {115, 40, 168, LightBlue},
    {116, 58, 83, BlueViolet},  {117, 35, 170, BlueViolet}, {118, 21, 173, BlueViolet},
    {119, 38, 171, BlueViolet},
};

TEST(EmbeddedPictures, EveryKeyPictureIsA24BitBottomUpBmpOfItsSize) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE("picture " + std::to_string(c.id));
        const Owned bmp = assets::KeyPictureBmp(c.id);
        const std::uint32_t stride = (c.width * 3 + 3) / 4 * 4;
        // Must come before the header checks, since it also proves that their offsets lie inside
        // the data. For 58 by 83 the size is 54 + 176 * 83 = 14662.
        ASSERT_EQ(bmp.size(), 54 + stride * c.height);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(Le(bmp, 2, 4), bmp.size());  // file size
        EXPECT_EQ(Le(bmp, 6, 4), 0u);          // two reserved words
        EXPECT_EQ(Le(bmp, 10, 4), 54u);        // pixel data offset
        EXPECT_EQ(Le(bmp, 14, 4), 40u);        // info header size
        EXPECT_EQ(Le(bmp, 18, 4), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(Le(bmp, 22, 4), static_cast<std::uint32_t>(c.height));  // positive: bottom up
        EXPECT_EQ(Le(bmp, 26, 2), 1u);                                    // planes
        EXPECT_EQ(Le(bmp, 28, 2), 24u);                                   // bits per pixel
        EXPECT_EQ(Le(bmp, 30, 4), 0u);                                    // no compression
        EXPECT_EQ(Le(bmp, 34, 4), stride * c.height);                     // image size
        // The remaining header fields: horizontal and vertical resolution, colours used and
        // important colours.
        for (std::size_t at : {38, 42, 46, 50}) EXPECT_EQ(Le(bmp, at, 4), 0u) << "at " << at;
    }
}

TEST(EmbeddedPictures, RowsArePaddedWithZeroBytes) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE("picture " + std::to_string(c.id));
        const Owned bmp = assets::KeyPictureBmp(c.id);
        // The padding differs by width: 21 pixels use 63 bytes and leave one to fill, 35 use 105
        // and leave three, while 40 use 120 and leave none, so the inner loop is skipped.
        const int used = c.width * 3, stride = (used + 3) / 4 * 4;
        ASSERT_EQ(bmp.size(), 54u + static_cast<std::size_t>(stride * c.height));
        for (int row = 0; row < c.height; ++row) {
            for (int at = used; at < stride; ++at) {
                ASSERT_EQ(bmp[54 + row * stride + at], 0) << "row " << row << " byte " << at;
            }
        }
    }
}

TEST(EmbeddedPictures, InteriorShowsTheFillOfItsLook) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE("picture " + std::to_string(c.id));
        const Owned bmp = assets::KeyPictureBmp(c.id);
        ASSERT_FALSE(bmp.empty());
        // Two points on the middle column are sampled, in a picture 58 by 83 at (29, 41) and (29,
        // 27).
        EXPECT_EQ(PixelAt(bmp, c.width / 2, c.height / 2), c.fill);
        EXPECT_EQ(PixelAt(bmp, c.width / 2, c.height / 3), c.fill);
    }
}

// The named fills, which the printed chart draws keys with, are those of the pictures drawn.
TEST(EmbeddedPictures, FillIsTheNamedKeyColour) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE("picture " + std::to_string(c.id));
        const bool black = c.id == BlackKeyNormal || c.id == BlackKeyHighlighted;
        // Relies on the numbering: the highlighted black key has the lowest id of the highlighted
        // pictures. A new normal picture with a higher id would be taken for a highlighted one.
        const bool lit = c.id >= BlackKeyHighlighted;
        const int named = black ? (lit ? BlackKeyHighlightedFill : BlackKeyFill)
                                : (lit ? WhiteKeyHighlightedFill : WhiteKeyFill);
        const Owned bmp = assets::KeyPictureBmp(c.id);
        ASSERT_FALSE(bmp.empty());
        const Rgb3 pixel = PixelAt(bmp, c.width / 2, c.height / 2);
        EXPECT_EQ(Rgb(pixel.r, pixel.g, pixel.b), named);
    }
}

TEST(EmbeddedPictures, NormalAndHighlightedPicturesOfAShapeHaveTheSameSize) {
    // The white shapes lie six ids apart, but the black key's two looks are neighbours. Both looks
    // of a shape cover the same part of the keyboard, so a difference in size would shift or
    // uncover something on highlighting.
    constexpr int kPairs[][2] = {{110, 116}, {111, 117}, {112, 118}, {113, 119}, {114, 115}};
    for (const auto& pair : kPairs) {
        SCOPED_TRACE(std::to_string(pair[0]) + " and " + std::to_string(pair[1]));
        const Owned normal = assets::KeyPictureBmp(pair[0]),
                    highlighted = assets::KeyPictureBmp(pair[1]);
        // The width and height fields end at byte 26, so 54 bytes are enough for the reads below.
        ASSERT_GE(normal.size(), 54u);
        ASSERT_GE(highlighted.size(), 54u);
        EXPECT_EQ(Le(normal, 18, 4), Le(highlighted, 18, 4));
        EXPECT_EQ(Le(normal, 22, 4), Le(highlighted, 22, 4));
        // The middle of the picture, inside its fill, differs between the two looks.
        const int x = static_cast<int>(Le(normal, 18, 4)) / 2,
                  y = static_cast<int>(Le(normal, 22, 4)) / 2;
        EXPECT_NE(PixelAt(normal, x, y), PixelAt(highlighted, x, y));
    }
}

TEST(EmbeddedPictures, IdsOutside110To119HaveNoPicture) {
    // 109 and 120 are the direct neighbours of the valid range, and -110 would be accepted if the
    // sign were dropped.
    for (int id : {0, 1, 109, 120, 200, -110}) {
        EXPECT_TRUE(assets::KeyPictureBmp(id).empty()) << id;
    }
}

TEST(LoadKeyPictures, MakesEachOfTheTenPicturesOnceInIdOrder) {
    testing::FakeToolkit toolkit;
    LoadKeyPictures(toolkit);
    std::vector<std::string> expected;
    for (int id = 110; id <= 119; ++id)
        expected.push_back("MakePictureFromBmp " + std::to_string(id));
    // Comparing the whole log also rules out repeated pictures and any other recorded call.
    EXPECT_EQ(toolkit.Log(), expected);
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE("picture " + std::to_string(c.id));
        // Ends the test if the picture is missing, because at() below would throw.
        ASSERT_TRUE(toolkit.Pictures().count(c.id));
        EXPECT_EQ(toolkit.Pictures().at(c.id).width, c.width);
        EXPECT_EQ(toolkit.Pictures().at(c.id).height, c.height);
    }
}

}  // namespace
}  // namespace melvora

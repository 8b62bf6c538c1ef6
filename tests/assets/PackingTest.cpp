/*
 * Checks the packing from two sides: bytes sent through Pack and Unpack must come back equal, and
 * cut or malformed packings must yield no value instead of wrong bytes. The data is generated
 * here, and only the round trip depends on a random seed. The remaining tests read files from
 * MELVORA_ASSETS_DIR at run time and compare them with what the asset functions return, so that
 * folder must match the one the program was built from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "assets/Packing.h"

namespace melvora::assets {
namespace {

using Bytes = std::vector<unsigned char>;

// Takes the seed from the environment if set, else a fresh one, and prints it so that a failing
// run can be repeated. Text that is no number counts as seed 0.
std::uint32_t Seed() {
    const char* given = std::getenv("MELVORA_TEST_SEED");
    const std::uint32_t seed = given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10))
                                     : std::random_device{}();
    std::printf("packing seed %u (repeat with MELVORA_TEST_SEED=%u)\n", seed, seed);
    return seed;
}

// The generator is taken by reference, so each call continues its sequence. A new random case
// placed before another therefore changes the later one's bytes under the same seed.
Bytes Random(std::size_t size, std::mt19937& random) {
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<unsigned char>(random() & 0xFF);
    return bytes;
}

// A flat picture of `rows` rows of 3-byte pixels padded to 4 bytes, with a different first
// pixel in each row (like a key's outline).
Bytes FlatRows(int width, int rows) {
    // Rounds the row up to a multiple of 4: width 58 gives 174 bytes of pixels and a stride of
    // 176, so two zero bytes end each row; width 40 gives 120 and needs none.
    const int stride = (width * 3 + 3) / 4 * 4;
    Bytes bytes;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < stride; ++x) {
            const int channel = x % 3;
            if (x >= width * 3)
                bytes.push_back(0);
            else if (x < 3)
                bytes.push_back(static_cast<unsigned char>(y));
            else
                bytes.push_back(static_cast<unsigned char>(channel == 0   ? 226
                                                           : channel == 1 ? 92
                                                                          : 101));
        }
    }
    return bytes;
}

TEST(Packing, UnpackGivesBackWhatWasPacked) {
    std::mt19937 random(Seed());
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"three bytes", {1, 2, 3}},
        {"a long run of one byte", Bytes(5000, 0xFE)},
        {"flat rows", FlatRows(58, 83)},
        {"random bytes", Random(3000, random)},
        {"random bytes twice over",
         [&] {
             Bytes twice = Random(700, random);
             twice.insert(twice.end(), twice.begin(), twice.end());
             return twice;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty data must come back as an empty value, not as no value, which means refusal.
        const auto back = Unpack(Pack(c.bytes));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.bytes);
    }
}

TEST(Packing, FlatPicturesPackToATenthOrLess) {
    // 168 rows of 120 bytes are 20160 bytes, so the packing may take at most 2016.
    const Bytes flat = FlatRows(40, 168);
    EXPECT_LE(Pack(flat).size() * 10, flat.size());
}

TEST(Packing, EveryProperPrefixOfAPackingIsRefused) {
    const Bytes packed = Pack(FlatRows(21, 12));
    // Starts at no bytes at all, which is refused too, and stops one short of the whole packing,
    // the only length that may succeed.
    for (std::size_t size = 0; size < packed.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(Unpack(std::span(packed).first(size)).has_value());
    }
}

TEST(Packing, MalformedPackingsAreRefused) {
    // The cases spell packings out by hand: the unpacked size, then operations, 0 for a literal
    // with its length and bytes, 1 for a copy with its distance and length. In "copy past the
    // size", one literal byte and a copy of 4 make 5 where 4 were announced. A change of the
    // format must rewrite these bytes, or they may be refused for another reason than the one
    // named.
    const struct {
        const char* name;
        Bytes packed;
    } cases[] = {
        {"unknown operation", {3, 7, 1, 1}},
        {"literal longer than the data", {3, 0, 5, 1, 2, 3}},
        {"literal longer than the size", {2, 0, 3, 1, 2, 3}},
        {"copy from before the start", {4, 0, 1, 9, 1, 2, 3}},
        {"copy of distance zero", {4, 0, 1, 9, 1, 0, 3}},
        {"copy past the size", {4, 0, 1, 9, 1, 1, 4}},
        {"size larger than the content", {9, 0, 2, 1, 2}},
        {"endless number", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Unpack(c.packed).has_value());
    }
}

// A file that can't be opened gives empty bytes and no error, so callers assert that the source
// isn't empty before comparing.
Bytes ReadSourceFile(const std::string& name) {
    std::ifstream in(std::string(MELVORA_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program carries each picture packed and hands out the file exactly as drawn.
TEST(BuiltInFiles, AreTheFilesInTheAssetsFolderByteForByte) {
    for (int id = 110; id <= 119; ++id) {
        const std::string name = "key-" + std::to_string(id) + ".bmp";
        SCOPED_TRACE(name);
        const Bytes source = ReadSourceFile(name);
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(KeyPictureBmp(id), source);
        EXPECT_EQ(EmbeddedFile(name), source);
    }
    const Bytes icon = ReadSourceFile("icon-48.rgba");
    ASSERT_FALSE(icon.empty());
    EXPECT_EQ(IconRgba(), icon);
    EXPECT_TRUE(EmbeddedFile("key-120.bmp").empty());
}

// Kept, each picture comes out as drawn however often it is asked for, a picture changed by its
// taker leaves the next copy as it was, and without a keeper they come out as drawn as well.
TEST(BuiltInFiles, KeptKeyPicturesAreTheFilesByteForByte) {
    {
        const KeptKeyPictures outer;
        {
            // The inner keeper ends before the loop, so the loop also shows that the outer one
            // still works after a nested one is gone.
            const KeptKeyPictures inner;
            Bytes changed = KeyPictureBmp(114);
            changed.assign(changed.size(), 0);
        }
        for (int id = 110; id <= 119; ++id) {
            const Bytes source = ReadSourceFile("key-" + std::to_string(id) + ".bmp");
            EXPECT_EQ(KeyPictureBmp(id), source) << id;
            EXPECT_EQ(KeyPictureBmp(id), source) << id;
        }
        EXPECT_TRUE(KeyPictureBmp(120).empty());
    }
    EXPECT_EQ(KeyPictureBmp(114), ReadSourceFile("key-114.bmp"));
}

// Reads four bytes, highest first, so 0, 0, 0, 48 gives 48. The caller makes sure that at + 3 lies
// inside the bytes.
std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// The icon the desktop shows is a 48 x 48 RGBA PNG, the window's the same size raw.
TEST(BuiltInFiles, IconIs48By48RgbaForTheDesktopAndTheWindow) {
    const Bytes png = ReadSourceFile("icon-48.png");
    // 33 bytes are the 8 of the signature and the whole IHDR chunk of 25; the fixed offsets read
    // below all lie within them.
    ASSERT_GE(png.size(), 33u);
    constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (std::size_t i = 0; i < sizeof kSignature; ++i) EXPECT_EQ(png[i], kSignature[i]) << i;
    EXPECT_EQ(Be32(png, 8), 13u);  // IHDR length
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(Be32(png, 16), 48u);
    EXPECT_EQ(Be32(png, 20), 48u);
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 6);  // colour type: RGB with alpha
    EXPECT_EQ(IconRgba().size(), std::size_t{IconSize} * IconSize * 4);
    EXPECT_EQ(IconSize, 48);
}

}  // namespace
}  // namespace melvora::assets

#pragma once

#include <optional>
#include <span>
#include <vector>

// A small lossless packing of the built-in files: runs copied from earlier in the file (the
// previous pixel, the row above) and literal bytes. The key pictures are mostly flat fills, so
// they pack to a few percent of their size and the executable keeps less resident.
namespace melvora::assets {

std::vector<unsigned char> Pack(std::span<const unsigned char> bytes);

// The bytes Pack was given; nothing when `packed` is not a whole, well-formed packing.
std::optional<std::vector<unsigned char>> Unpack(std::span<const unsigned char> packed);

}  // namespace melvora::assets

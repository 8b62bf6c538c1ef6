#include "assets/Packing.h"

#include <algorithm>
#include <cstddef>

// Layout: the unpacked size, then operations up to the end. Every number is an unsigned LEB128
// varint. An operation is a literal (0, count, that many bytes) or a copy (1, distance, count):
// `count` bytes taken one after the other from `distance` bytes back, so a copy may overlap
// what it writes (distance 3 repeats the last pixel).
namespace melvora::assets {
namespace {

constexpr unsigned char Literal = 0, Copy = 1;
constexpr std::size_t MaxDistance = 2048;  // reaches about ten rows back in every key picture
constexpr std::size_t MinCopy = 4;         // shorter copies cost more than their literal

void PutNumber(std::vector<unsigned char>& out, std::size_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<unsigned char>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<unsigned char>(value));
}

std::optional<std::size_t> TakeNumber(std::span<const unsigned char> in, std::size_t& at) {
    std::size_t value = 0;
    for (int shift = 0; shift < 63; shift += 7) {
        if (at >= in.size()) return std::nullopt;
        const unsigned char byte = in[at++];
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
    return std::nullopt;
}

struct Match {
    std::size_t distance = 0, count = 0;
};

Match LongestMatch(std::span<const unsigned char> bytes, std::size_t at) {
    Match best;
    for (std::size_t distance = 1; distance <= std::min(at, MaxDistance); ++distance) {
        std::size_t count = 0;
        while (at + count < bytes.size() && bytes[at + count] == bytes[at + count - distance])
            ++count;
        if (count > best.count) best = {distance, count};
    }
    return best;
}

void FlushLiteral(std::vector<unsigned char>& out, std::span<const unsigned char> literal) {
    if (literal.empty()) return;
    out.push_back(Literal);
    PutNumber(out, literal.size());
    out.insert(out.end(), literal.begin(), literal.end());
}

}  // namespace

std::vector<unsigned char> Pack(std::span<const unsigned char> bytes) {
    std::vector<unsigned char> out;
    PutNumber(out, bytes.size());
    std::size_t literalFrom = 0, at = 0;
    while (at < bytes.size()) {
        const Match match = LongestMatch(bytes, at);
        if (match.count < MinCopy) {
            ++at;
            continue;
        }
        FlushLiteral(out, bytes.subspan(literalFrom, at - literalFrom));
        out.push_back(Copy);
        PutNumber(out, match.distance);
        PutNumber(out, match.count);
        at += match.count;
        literalFrom = at;
    }
    FlushLiteral(out, bytes.subspan(literalFrom));
    return out;
}

std::optional<std::vector<unsigned char>> Unpack(std::span<const unsigned char> packed) {
    std::size_t at = 0;
    const auto size = TakeNumber(packed, at);
    if (!size) return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(std::min<std::size_t>(*size, std::size_t{1} << 20));
    while (at < packed.size()) {
        const unsigned char kind = packed[at++];
        const auto first = TakeNumber(packed, at);
        if (!first) return std::nullopt;
        if (kind == Literal) {
            if (*first > packed.size() - at || *first > *size - out.size()) return std::nullopt;
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + *first));
            at += *first;
        } else if (kind == Copy) {
            const auto count = TakeNumber(packed, at);
            if (!count || *first == 0 || *first > out.size() || *count > *size - out.size())
                return std::nullopt;
            // Byte by byte from the front, so an overlapping copy repeats what it has written;
            // into room made at once, as a byte appended at a time costs the start-up dearly.
            const std::size_t to = out.size();
            out.resize(to + *count);
            unsigned char* bytes = out.data();
            for (std::size_t i = 0; i < *count; ++i) bytes[to + i] = bytes[to + i - *first];
        } else {
            return std::nullopt;
        }
    }
    if (out.size() != *size) return std::nullopt;
    return out;
}

}  // namespace melvora::assets

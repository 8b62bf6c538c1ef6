/*
 * Re-encodes text byte by byte, keeping ASCII and widening other bytes to two.
 */
#include "chords/Latin1.h"

namespace melvora {

std::string Utf8FromLatin1(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // 0xFC becomes 0xC3 0xBC: top two bits, then low six.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace melvora

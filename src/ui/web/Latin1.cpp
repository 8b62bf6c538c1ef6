/*
 * Converts text between Latin-1 and UTF-8, one character at a time.
 */
#include "ui/web/Latin1.h"

namespace melvora::web {

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r') {
            out += '\n';
        } else if (c < 0x80) {
            out += ch;
        } else {
            // The upper two bits go into the first byte, the lower six into the second: 0xFC
            // becomes 0xC3 0xBC.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The first byte gives the length, so a three-byte character is passed over whole and
        // leaves one '?'. Two-byte characters fit Latin-1 up to first byte 0xC3, which ends at
        // 0xFF.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (length == 2 && i + 1 < utf8.size() && c <= 0xC3)
            out += static_cast<char>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
        else
            out += '?';
        i += length;
    }
    return out;
}

}  // namespace melvora::web

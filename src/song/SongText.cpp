/*
 * Cuts song text into lines of words and bar lines with their positions, and makes typed bytes fit
 * to show. SplitSong finds the line ends and spaces and hands each piece between them to AddPiece,
 * which separates the bars. Both, like Printable, step through the text by CharacterLength, so a
 * byte that starts no valid UTF-8 character counts as one column and is shown as a replacement
 * sign.
 */
#include "song/SongText.h"

namespace melvora::song {
namespace {

// The length of a space at the start of `text`, 0 for none.
std::size_t SpaceLength(std::string_view text) {
    // Reads the first byte unchecked, so the text must not be empty; SplitSong tests for the end
    // before each call.
    if (text[0] == ' ' || text[0] == '\t' || text[0] == '\v' || text[0] == '\f') return 1;
    for (std::string_view space : {"\u00A0", "\u202F", "\u2009", "\u3000"})
        if (text.starts_with(space)) return space.size();
    return 0;
}

std::size_t StepLength(std::string_view text) {
    const std::size_t length = CharacterLength(text);
    // An invalid byte still counts as one, or the loops that step by this length would never end.
    return length ? length : 1;
}

// A bar line starts here: repeat signs, then "|".
bool BarStarts(std::string_view text) {
    // Colons alone make no bar: "C:" stays one word, while ":|" starts a bar.
    const std::size_t mark = text.find_first_not_of(':');
    return mark != std::string_view::npos && text[mark] == '|';
}

// Splits one space-free piece into words and bar lines.
void AddPiece(std::string_view piece, int line, int column, std::vector<SongWord>& words) {
    std::size_t at = 0;
    while (at < piece.size()) {
        // "|:C|G:|" at column 1 becomes "|:", "C", "|", "G" and ":|" at columns 1, 3, 4, 5 and 6.
        // Either branch takes at least one character, so the loop moves on.
        const bool bar = BarStarts(piece.substr(at));
        std::size_t end = at;
        int columns = 0;
        if (bar) {
            while (end < piece.size() && (piece[end] == '|' || piece[end] == ':')) ++end, ++columns;
        } else {
            while (end < piece.size() && !BarStarts(piece.substr(end)))
                end += StepLength(piece.substr(end)), ++columns;
        }
        words.push_back({piece.substr(at, end - at), line, column, bar});
        at = end;
        column += columns;
    }
}

}  // namespace

std::size_t CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) return 1;
    // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only start an overlong pair,
    // so these give 0.
    std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || text.size() < length) return 0;
    // The mask keeps the lead byte's value bits, and each further byte adds six: E2 99 AD runs
    // through 0x2 and 0x99 to 0x266D, the flat sign.
    unsigned value = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        value = value << 6 | (next & 0x3F);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return overlong || surrogate || value > 0x10FFFF ? 0 : length;
}

std::vector<std::vector<SongWord>> SplitSong(std::string_view text) {
    std::vector<std::vector<SongWord>> lines(1);
    int column = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        if (rest[0] == '\n' || rest[0] == '\r') {
            // "\r\n" is one line end, and so is either character alone. Empty lines keep their
            // entry, so that lines.size() is the current line number.
            at += rest.starts_with("\r\n") ? 2 : 1;
            lines.emplace_back();
            column = 1;
        } else if (const std::size_t space = SpaceLength(rest)) {
            at += space;
            ++column;
        } else {
            std::size_t end = at;
            int columns = 0;
            while (end < text.size() && text[end] != '\n' && text[end] != '\r' &&
                   !SpaceLength(text.substr(end)))
                end += StepLength(text.substr(end)), ++columns;
            // The column counts characters, not bytes: a flat sign moves it by one, not three.
            AddPiece(text.substr(at, end - at), static_cast<int>(lines.size()), column,
                     lines.back());
            at = end;
            column += columns;
        }
    }
    return lines;
}

std::string Printable(std::string_view bytes, std::size_t limit) {
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < bytes.size(); ++characters) {
        // Tested only while bytes remain, so a text of exactly the limit stays whole and a longer
        // one ends in an ellipsis.
        if (characters == limit) return shown + "\u2026";
        const std::size_t length = CharacterLength(bytes.substr(at));
        const unsigned char first = static_cast<unsigned char>(bytes[at]);
        // Besides the ASCII controls this catches U+0080 to U+009F, which UTF-8 writes as C2 80 to
        // C2 9F.
        const bool control = length == 1 ? first < 0x20 || first == 0x7F
                                         : length == 2 && first == 0xC2 &&
                                               static_cast<unsigned char>(bytes[at + 1]) < 0xA0;
        shown += length == 0 || control ? "\uFFFD" : std::string(bytes.substr(at, length));
        at += length ? length : 1;
    }
    return shown;
}

}  // namespace melvora::song

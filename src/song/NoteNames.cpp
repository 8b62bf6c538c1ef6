/*
 * Reads note names off the front of chord words into pitch classes, and looks up the program's
 * names for pitch classes in the chord table. ReadNote and both lookups pass their pitch through
 * Transposed, so a value outside 0 to 11, such as -1 for "Cb", wraps around.
 */
#include "song/NoteNames.h"

namespace melvora::song {
namespace {

// Pitch classes of the letters A..H; B is looked at on its own.
constexpr int LetterPitch[] = {9, 10, 0, 2, 4, 5, 7, 11};

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

struct Accidental {
    int shift = 0;
    int length = 0;
};

// Lengths are in bytes, so the Unicode signs count 3. "sus" is tested before the bare "s": "Asus4"
// stays an A followed by "sus4", while "As" is A flat.
Accidental ReadAccidental(std::string_view rest, char letter) {
    if (StartsWith(rest, "is")) return {1, 2};
    if (StartsWith(rest, "#")) return {1, 1};
    if (StartsWith(rest, "\u266F")) return {1, 3};
    if (StartsWith(rest, "\u266D")) return {-1, 3};
    if (StartsWith(rest, "b")) return {-1, 1};
    if (StartsWith(rest, "sus")) return {};
    const bool vowel = letter == 'a' || letter == 'e';
    if (vowel && StartsWith(rest, "s")) return {-1, 1};
    if (!vowel && StartsWith(rest, "es") && !StartsWith(rest.substr(1), "sus")) return {-1, 2};
    return {};
}

}  // namespace

NoteRead ReadNote(std::string_view text, BNaming naming) {
    if (text.empty()) return {};
    char letter = text[0];
    if (letter >= 'A' && letter <= 'H') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'h') return {};
    const Accidental accidental = ReadAccidental(text.substr(1), letter);
    NoteRead read;
    read.length = 1 + accidental.length;
    read.letterH = letter == 'h';
    read.flatB = letter == 'b' && accidental.shift < 0;
    int pitch = LetterPitch[letter - 'a'];
    // A flat B is 10 under either naming, with the flat already counted, so the shift below is
    // skipped for it. "B#" is 11 in German and wraps from 12 to 0 in English.
    if (letter == 'b') pitch = read.flatB || naming == BNaming::German ? 10 : 11;
    if (!read.flatB) pitch += accidental.shift;
    read.pitch = Transposed(pitch, 0);
    return read;
}

std::string ChordNameOf(int pitch, const ChordTable& table) {
    return table.TextAt(ChordTable::NameRow, Transposed(pitch, 0) + 1);
}

std::string KeyNameOf(int pitch, const ChordTable& table) {
    return table.TextAt(ChordTable::KeyRow, Transposed(pitch, 0) + 1);
}

int Transposed(int pitch, int semitones) {
    // The sum of the remainders may be negative, hence the added 12: pitch 2 moved by -5 gives -3,
    // then 9.
    return ((pitch % 12 + semitones % 12) % 12 + 12) % 12;
}

}  // namespace melvora::song

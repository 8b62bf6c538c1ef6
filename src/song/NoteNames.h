#pragma once

#include <string>
#include <string_view>

#include "chords/ChordTable.h"

namespace melvora::song {

// What a plain "B" stands for: b flat in German usage, b natural in English.
enum class BNaming { German, English };

// A note name read from the start of a symbol: its pitch class (0 = c .. 11 = h) and how many
// bytes it took; length 0 when the text starts with no note name.
struct NoteRead {
    int pitch = 0;
    int length = 0;
    bool letterH = false;  // written with the letter H
    bool flatB = false;    // a B with a flat after it ("Bb", "B\u266D")
};

// Reads a note name as songbooks write it: a letter A..H (either case) and at most one of the
// German endings "is", "es" (after A and E also a bare "s") or the signs #, b and their Unicode
// forms. An "s" that begins "sus" is left to the quality.
NoteRead ReadNote(std::string_view text, BNaming naming);

// The pitch class as the program names chords ("C", "Cis", ..., "Ais", "H"), and as it names keys
// ("c", "cis", ..., "h"): the chord table's own spelling.
std::string ChordNameOf(int pitch, const ChordTable& table);
std::string KeyNameOf(int pitch, const ChordTable& table);

// The pitch class `pitch` moved by `semitones` (any sign).
int Transposed(int pitch, int semitones);

}  // namespace melvora::song

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chords/ChordTable.h"
#include "chords/Families.h"
#include "song/ChordSymbol.h"
#include "song/SongMapping.h"

namespace melvora::song {

struct SongOptions {
    int family = Yamaha;
    BNaming naming = BNaming::German;  // the user's choice; the song may decide itself
    int transpose = 0;                 // semitones, either way
};

// One chord of the song as typed, read, moved by the transposition and mapped.
struct SongStep {
    int line = 1, column = 1;
    std::string typed;  // as typed, made printable (UTF-8)
    ChordSymbol symbol;
    MappedChord mapped;
};

// What a line shows, in order: a step (by its index in Song::steps) or a bar line.
struct SongMark {
    bool bar = false;
    int step = -1;
};

struct Song {
    std::string title;                 // UTF-8: the title line, else the song's first line
    BNaming naming = BNaming::German;  // what a plain "B" was read as
    bool namingDecided = false;        // the song's own spelling decided it
    std::string namingNote;            // UTF-8, why the naming is what it is; may be empty
    std::vector<SongStep> steps;
    std::vector<std::vector<SongMark>> lines;  // the lines that show something
    std::vector<std::string> problems;         // UTF-8, one line each
};

// The most chords one song shows; further ones are left out, and a problem line says so.
inline constexpr int MaxSteps = 2000;
// The most problem lines one song lists; a last line counts the rest.
inline constexpr int MaxProblems = 20;

// Reads `text` (bytes; UTF-8 expected) as a song for the options' family. A first line with no
// chord in it is the song's title. Never fails: what cannot be read is a problem line.
Song ReadSong(std::string_view text, const SongOptions& options, const ChordTable& table);

}  // namespace melvora::song

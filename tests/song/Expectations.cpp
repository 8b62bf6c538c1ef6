// Prints what the song's pages must show, straight from the song reader: "title<TAB>text", one
// "step<TAB>symbol<TAB>keys<TAB>reason<TAB>lit keys" per chord and one "problem<TAB>line" per word
// not read, all in UTF-8. Arguments: family, transposition; the song comes on standard input.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "chords/Latin1.h"
#include "song/Song.h"

int main(int argc, char** argv) {
    using namespace melvora::song;
    using melvora::Utf8FromLatin1;
    if (argc != 3) return 2;
    const std::string text{std::istreambuf_iterator<char>(std::cin), {}};
    const int family = std::atoi(argv[1]), transpose = std::atoi(argv[2]);
    const Song song =
        ReadSong(text, {family, BNaming::German, transpose}, melvora::LoadChordTable());
    std::printf("title\t%s\n", song.title.c_str());
    for (const SongStep& step : song.steps) {
        const melvora::ResolvedChord& chord = step.mapped.chord;
        std::string lit;
        for (int slot = 0; slot < melvora::NoteSlots; ++slot)
            if (chord.slotFlags[slot]) lit += (lit.empty() ? "" : ",") + chord.slotKeys[slot];
        std::printf("step\t%s\t%s\t%s\t%s\n", Utf8FromLatin1(ShownSymbol(chord)).c_str(),
                    Utf8FromLatin1(chord.keysText.substr(chord.keysText.find('\r') + 1)).c_str(),
                    step.mapped.reason.c_str(), lit.c_str());
    }
    for (const std::string& line : song.problems) std::printf("problem\t%s\n", line.c_str());
    return 0;
}

/*
 * Turns a chord's name and quality word into MIDI notes: the name gives a column, the column a
 * root, and the quality's intervals are added to that root.
 */
#include "sound/Voicing.h"

#include <array>

#include "chords/Qualities.h"

namespace melvora {
namespace {

const std::array<std::string_view, 12> RootNames = {"C",   "Cis", "D",   "Dis", "E",   "F",
                                                    "Fis", "G",   "Gis", "A",   "Ais", "H"};

}  // namespace

int RootColumnOfName(std::string_view chordName) {
    for (std::size_t i = 0; i < RootNames.size(); ++i) {
        if (RootNames[i] == chordName) return static_cast<int>(i) + 1;
    }
    return 0;
}

std::vector<int> VoiceChord(int rootColumn, std::string_view quality) {
    if (rootColumn < 1 || rootColumn > 17) return {};
    // Columns past 12 wrap round: 13 gives 48 + 12 % 12 = 48, as column 1 does, and 17 gives 52.
    const int root = LowestRoot + (rootColumn - 1) % 12;
    const Quality* q = QualityOfWord(quality);
    if (!q) return {};
    std::vector<int> notes;
    for (int step : q->Intervals()) notes.push_back(root + step);
    return notes;
}

std::vector<int> ChordNotes(const ResolvedChord& chord) {
    // An unknown name gives column 0, which VoiceChord answers with no notes.
    return VoiceChord(RootColumnOfName(chord.chordName), chord.qualityLabel);
}

}  // namespace melvora

#include "sound/Voicing.h"

#include <array>
#include <utility>

namespace melvora {
namespace {

// The intervals above the root, in semitones, that each quality word names.
const std::array<std::pair<std::string_view, std::vector<int>>, 6> Qualities = {{
    {"Dur", {0, 4, 7}},
    {"Moll", {0, 3, 7}},
    {"Sept.", {0, 4, 7, 10}},
    {"Moll7", {0, 3, 7, 10}},
    {"Maj7", {0, 4, 7, 11}},
    {"Moll\xB0", {0, 3, 6}},
}};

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
    const int root = LowestRoot + (rootColumn - 1) % 12;
    for (const auto& [word, intervals] : Qualities) {
        if (word != quality) continue;
        std::vector<int> notes;
        for (int step : intervals) notes.push_back(root + step);
        return notes;
    }
    return {};
}

std::vector<int> ChordNotes(const ResolvedChord& chord) {
    return VoiceChord(RootColumnOfName(chord.chordName), chord.qualityLabel);
}

}  // namespace melvora

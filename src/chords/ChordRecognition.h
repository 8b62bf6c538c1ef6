#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chords/ChordResolution.h"
#include "chords/ChordTable.h"

namespace melvora {

// What a set of held notes was taken for.
enum class RecognitionKind {
    Fingering,       // the notes are the keys one selection of the family lights
    FullChord,       // a full chord of a quality the family offers
    LackingQuality,  // a full chord of a quality the family has no selection for
    NoChord,
};

// The result of recognising held notes. For Fingering and FullChord the root column and the
// ticks are what a click on that root and the ticks would give; for LackingQuality the root column
// and `symbol` describe the chord played. `heldNames` always lists the held notes.
struct Recognition {
    RecognitionKind kind = RecognitionKind::NoChord;
    int rootColumn = 0;  // 1..12, c..h
    bool minor = false;
    bool seventh = false;
    bool majorSeventh = false;
    std::string symbol;   // chord symbol in the program's spelling, e.g. "Cm7", "C maj7", "Cm\xB0"
    std::string quality;  // quality word, e.g. "Moll7", "Maj7", "Moll\xB0"
    std::string heldNames;  // German note names from low to high, each once, e.g. "c,e,gis"
};

// The held MIDI notes (0..127, any order, repeats allowed) taken as a fingering of `family`, else
// a full chord, else nothing. Fingerings are found by resolving the family's own selections.
Recognition RecognizeChord(const ChordTable& table, int family, const std::vector<int>& notes);

// One candidate selection for the fingering search and the keys it lights.
struct FingeringCandidate {
    ChordSelection selection;
    std::vector<int> positions;  // picture positions of the key list, ascending
};

// Every selection the boxes of `family` allow, at every root column 1..17, with its keys.
std::vector<FingeringCandidate> FamilySelections(const ChordTable& table, int family);

// Of several selections that light the same keys, the one a fingering is taken for: the lowest
// root column, then the fewest ticks.
const FingeringCandidate* PreferredFingering(const std::vector<const FingeringCandidate*>& ties);

}  // namespace melvora

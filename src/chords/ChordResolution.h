#pragma once

#include <array>
#include <string>

#include "chords/ChordTable.h"

namespace melvora {

// Index of the chosen item of the brand box.
enum BrandFamily : int { Yamaha = 0, Casio = 1, Roland = 2, Honer = 3 };

// What resolution reads of the user's choice. rootIndex is a column of the chord table (1..17)
// and is rewritten by resolution into the family's octave range.
struct ChordSelection {
    int brandFamily = Yamaha;
    int rootIndex = 1;
    bool minor = false;
    bool seventh = false;
    bool majorSeventh = false;
};

// The four key positions of a resolved chord; slot 1 is the root key.
inline constexpr int NoteSlots = 4;

struct ResolvedChord {
    std::string chordName;
    std::array<std::string, NoteSlots> slotKeys{};  // by note slot 1..4 at index 0..3
    std::array<bool, NoteSlots> slotFlags{};        // the slot's key is to be pressed
    std::string keyList;                            // slot keys joined by ","
    std::string suffix;                             // "", "7", "m", "m7", " maj7" or "m\xB0"
    std::string qualityLabel;
    std::string titleText;  // "QTB-Akkord\r" + chord symbol
    std::string keysText;   // "Taste(n)\r" + key list without apostrophes
};

// Fills `chord` for `selection` from `table`, moving selection.rootIndex into the family's range.
void ResolveChord(ChordSelection& selection, const ChordTable& table, ResolvedChord& chord);

// Builds titleText, keysText and qualityLabel from chordName, suffix and keyList.
void BuildResultTexts(ResolvedChord& chord);

}  // namespace melvora

#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "chords/ChordTable.h"
#include "chords/Families.h"
#include "chords/Qualities.h"

namespace melvora {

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

// The same chord as values, for what computes with it rather than shows it: a resolution fills
// it beside the texts. Two resolutions give equal values exactly when they give the same name,
// suffix and key list.
struct ChordValues {
    int root = 0;  // the chord name's column 1..12 (c..h) of the table; 0 for no chord
    QualityId quality = QualityId::Major;
    std::array<int, NoteSlots> keys{};  // picture positions of the key list, in its order
    int keyCount = 0;

    std::span<const int> Keys() const { return {keys.data(), static_cast<std::size_t>(keyCount)}; }
    bool operator==(const ChordValues&) const = default;
};

// The root column `root` moved by an octave into the range `family` reads its keys in; a root
// already in range, or a family or root outside the table, comes back unchanged.
int RootInFamilyRange(int family, int root);

// Fills `chord` for `selection` from `table`, at the selection's root moved into the family's
// range (RootInFamilyRange), and returns that root. The selection itself is left as it is.
int ResolveChord(const ChordSelection& selection, const ChordTable& table, ResolvedChord& chord);
// The same, and `values` as well.
int ResolveChord(const ChordSelection& selection, const ChordTable& table, ResolvedChord& chord,
                 ChordValues& values);

// Builds titleText, keysText and qualityLabel (the quality's word for the suffix; "Dur" for no
// or an unknown suffix) from chordName, suffix and keyList; reads nothing else of `chord`.
void BuildResultTexts(ResolvedChord& chord);

}  // namespace melvora

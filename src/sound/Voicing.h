#pragma once

#include <string_view>
#include <vector>

#include "chords/ChordResolution.h"

namespace melvora {

// The lowest MIDI note a chord's root is placed on; roots lie in LowestRoot..LowestRoot + 11.
inline constexpr int LowestRoot = 48;

// The chord-table column (1..12, c..h) of a chord name ("C", "Cis", ..., "H"); 0 for none.
int RootColumnOfName(std::string_view chordName);

// The MIDI notes of the chord on rootColumn (a chord-table column 1..17) with the quality word
// (Latin-1: "Dur", "Moll", "Sept.", "Moll7", "Maj7", "Moll\xB0"), root first and rising. Empty
// for a column outside the table or an unknown word.
std::vector<int> VoiceChord(int rootColumn, std::string_view quality);

// The notes of a resolved chord, from its name and quality word; empty before the first chord.
std::vector<int> ChordNotes(const ResolvedChord& chord);

}  // namespace melvora

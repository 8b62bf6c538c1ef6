#pragma once

#include <vector>

#include "chords/ChordResolution.h"

namespace melvora {

// The lowest MIDI note a chord's root is placed on; roots lie in LowestRoot..LowestRoot + 11.
inline constexpr int LowestRoot = 48;

// The MIDI notes of the chord on rootColumn (a chord-table column 1..17) of `quality`, root
// first and rising. Empty for a column outside the table.
std::vector<int> VoiceChord(int rootColumn, QualityId quality);

// The notes of a resolved chord; empty before the first chord.
std::vector<int> ChordNotes(const ChordValues& chord);

}  // namespace melvora

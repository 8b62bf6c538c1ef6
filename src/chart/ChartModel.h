#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "chords/ChordResolution.h"
#include "chords/ChordTable.h"
#include "chords/Qualities.h"

namespace melvora::chart {

inline constexpr int ChartKeyCount = PictureKeys;
inline constexpr int ChartRoots = 12;  // c..h

// One key of the small keyboard drawing, placed as on the window's keyboard picture (pixels of
// the window; right and bottom exclusive). Fills are colours as Rgb() writes them, the fills of
// the key pictures the window shows for the key.
struct ChartKey {
    std::string name;  // as the chord table writes it: "c", "cis", ..., "e'"
    bool black = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    int normalFill = 0, pressedFill = 0;
};

// The 17 keys in table order, c to e'.
const std::array<ChartKey, ChartKeyCount>& ChartKeys();

// One chord of the chart: what the window shows after a click on its root with its options.
struct ChartCell {
    std::string symbol;                         // Latin-1, e.g. "Cm7", "C maj7", "Aism\xB0"
    std::string keys;                           // as the keys field writes them: "ais,h,c"
    std::array<bool, ChartKeyCount> pressed{};  // by ChartKeys() index
};

struct ChartColumn {
    Ticks options;      // the boxes ticked for the column's chords
    std::string title;  // the quality word: "Dur", "Moll", "Sept.", "Moll7", "Moll\xB0", "Maj7"
};

struct Chart {
    int family = 0;
    std::string familyName;                    // Latin-1, as the brand box lists it
    std::vector<ChartColumn> columns;          // the chord kinds the family offers
    std::vector<std::vector<ChartCell>> rows;  // ChartRoots rows of columns.size() cells
};

// A resolved chord as a chart cell: the window's symbol and keys, the keys it lights pressed.
ChartCell CellOf(const ResolvedChord& chord);

// The chart of `family` (a BrandFamily), resolved as the window resolves each choice.
Chart BuildChart(int family, const ChordTable& table);

// The family named `name`: the brand box's item, or its first word ("casio" for
// "CASIO/Bontempi"), both without regard to case; -1 for any other name.
int FamilyFromName(std::string_view name);

}  // namespace melvora::chart

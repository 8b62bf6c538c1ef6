#pragma once

#include <string>

#include "chart/ChartModel.h"

namespace melvora::chart {

// The chart as a table of text, for whoever cannot read its drawing: UTF-8, one line per row,
// cells parted by a tab; the first line heads the columns with the quality words, each other
// line is one root. A cell is what the eye reads ("Cm7: ais,h,c"), a unit separator (0x1F),
// then what a screen reader is to say: chord, keys and quality in their spoken form
// ("Zis m7, Tasten ahis, h, c, Moll7").
std::string ChartAsText(const Chart& chart);

}  // namespace melvora::chart

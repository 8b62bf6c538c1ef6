#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chart/ChartText.h"
#include "chords/Families.h"

namespace melvora::chart {
namespace {

std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        auto& row = rows.emplace_back();
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
    }
    return rows;
}

struct TextCase {
    const char* name;
    int family;
    int row, column;   // the cell, counted from the column heads
    const char* head;  // UTF-8
    const char* cell;  // shown, 0x1F, spoken (UTF-8)
};

const TextCase kCases[] = {
    // YAMAHA plays c an octave up: shown as the field writes it, spoken with its octave.
    {"YamahaC", Yamaha, 1, 0, "Dur",
     "C: c\x1F"
     "C, Taste c eingestrichen, Dur"},
    {"CasioCisSeventh", Casio, 2, 2, "Sept.",
     "Cis7: cis,d,e\x1F"
     "Zis 7, Tasten zis, d, e, Sept."},
    {"HonerCDiminished", Honer, 1, 3, "Moll\xC2\xB0",
     "Cm\xC2\xB0: ais,h,c\x1F"
     "C m vermindert, Tasten ahis, h, c eingestrichen, Moll vermindert"},
};

TEST(ChartText, EachCellShowsItsChordAndKeysAndReadsWithItsQuality) {
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto rows = Rows(ChartAsText(BuildChart(c.family, LoadChordTable())));
        ASSERT_EQ(rows.size(), 13u);  // the heads and the twelve roots
        ASSERT_GT(rows[0].size(), static_cast<std::size_t>(c.column));
        EXPECT_EQ(rows[0][c.column], c.head);
        for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());
        EXPECT_EQ(rows[c.row][c.column], c.cell);
    }
}

}  // namespace
}  // namespace melvora::chart

/*
 * Compares the loaded chord table with a hand-typed copy of the chart and probes the places around
 * it. The index into the copy is the table's row number, so its empty first entry stands for row
 * 0. Every test makes a table of its own, so the tests share no changing state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chords/ChordTable.h"

namespace melvora {
namespace {

// The built-in rows as a keyboard player would read them off the printed chart.
const std::vector<std::vector<std::string>> Chart = {
    {},
    {"1.Akkord", "C", "Cis", "D", "Dis", "E", "F", "Fis", "G", "Gis", "A", "Ais", "H", "C", "Cis",
     "D", "Dis", "E"},
    {"2.lf.Nr.", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
     "16", "17"},
    {"3.GrTon", "c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "h", "c'", "cis'",
     "d'", "dis'", "e'"},
    {"4.Ya 7.", "h", "c", "c", "d", "d", "e", "f", "f", "g", "g", "a", "a", "h", "c'", "c'", "d'",
     "d'"},
    {"5.Ya 7.-", "-1", "-1", "-2", "-1", "-2", "-1", "-1", "-2", "-1", "-2", "-1", "-2", "-1", "-1",
     "-2", "-1", "-2"},
    {"6.Ya m", "ais", "ais", "cis", "cis", "dis", "dis", "dis", "fis", "fis", "gis", "gis", "ais",
     "ais", "ais", "cis'", "cis'", "dis'"},
    {"7.Ya m-", "-2", "-3", "-1", "-2", "-1", "-2", "-3", "-1", "-2", "-1", "-2", "-1", "-2", "-3",
     "-1", "-2", "-1"},
    {"8.Ca m7", "f", "f", "g", "g", "a", "h", "h", "c'", "c'", "d'", "d'", "e'", "f'", "f'", "g'",
     "g'", "a'"},
    {"9.Ca  m7+", "5", "4", "5", "4", "5", "6", "5", "5", "4", "5", "4", "5", "5", "4", "5", "4",
     "5"},
    {"10.Ca 7.", "e", "e", "f", "f", "g", "a", "a", "h", "h", "c'", "c'", "d'", "e'", "e'", "f'",
     "f'", "g'"},
    {"11.Ca 7.+", "4", "3", "3", "2", "3", "4", "3", "4", "3", "3", "2", "3", "4", "3", "3", "2",
     "3"},
    {"12.Ca m", "d", "d", "e", "e", "f", "g", "g", "a", "a", "h", "h", "c'", "d'", "d'", "e'", "e'",
     "f'"},
    {"13.Ca m+", "2", "1", "2", "1", "1", "2", "1", "2", "1", "2", "1", "1", "2", "1", "2", "1",
     "1"},
    {"14.Ro m", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "h", "c'", "cis'", "d'", "dis'",
     "e'", "f'", "fis'", "g'"},
    {"15.Ro 7.", "ais", "h", "c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "h",
     "c'", "cis'", "d'"},
    {"16.Ro maj7", "h", "c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "h", "c'",
     "cis'", "d'", "dis'"},
};

TEST(ChordTable, EveryCellHoldsTheChartText) {
    const ChordTable table = LoadChordTable();
    // Column 0 holds the row's title and columns 1 to 17 its values, which gives 18 cells per row.
    for (int row = 1; row <= 16; ++row) {
        // Stops the test before a short row in the typed copy could be read past its end in the
        // loop below.
        ASSERT_EQ(Chart[row].size(), 18u) << "chart row " << row;
        for (int column = 0; column < 18; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            EXPECT_EQ(table.TextAt(row, column), Chart[row][column]);
            // An unfilled cell also reads as empty text, so this catches a cell left blank both
            // here and in the table, which the comparison above would accept.
            EXPECT_FALSE(table.TextAt(row, column).empty());
        }
    }
}

TEST(ChordTable, RowZeroIsEmptyEverywhere) {
    const ChordTable table = LoadChordTable();
    for (int column = 0; column < 18; ++column) EXPECT_EQ(table.TextAt(0, column), "") << column;
}

TEST(ChordTable, TitlesAndLastText) {
    const ChordTable table = LoadChordTable();
    // These literals are typed a second time, apart from the chart above, so a slip there, such as
    // a lost blank, shows up as a difference here.
    EXPECT_EQ(table.TextAt(9, 0), "9.Ca  m7+");  // two blanks
    EXPECT_EQ(table.TextAt(16, 17), "dis'");
    EXPECT_EQ(table.TextAt(1, 0), "1.Akkord");
}

TEST(ChordTable, ChordNamesRepeatAfterAnOctave) {
    const ChordTable table = LoadChordTable();
    // The pairs lie twelve columns apart and the last column is 17, so 5 is the highest column
    // with a partner. Column 1 pairs with 13, both C, and column 5 with 17, both E.
    for (int column = 1; column <= 5; ++column)
        EXPECT_EQ(table.TextAt(1, column), table.TextAt(1, column + 12)) << column;
}

TEST(ChordTable, PlacesOutsideTheTableReadEmpty) {
    const ChordTable table = LoadChordTable();
    // Each probe has one index just past an edge and the other inside the table, so each of the
    // four limits is tested alone.
    EXPECT_EQ(table.TextAt(17, 1), "");
    EXPECT_EQ(table.TextAt(-1, 1), "");
    EXPECT_EQ(table.TextAt(3, 18), "");
    EXPECT_EQ(table.TextAt(3, -1), "");
}

TEST(ChordTable, ANewTableIsEmptyUntilLoaded) {
    // LoadChordTable is left out on purpose. The two probes are the first and the last value cell,
    // which read C and dis' once loaded.
    const ChordTable table;
    EXPECT_EQ(table.TextAt(1, 1), "");
    EXPECT_EQ(table.TextAt(16, 17), "");
}

}  // namespace
}  // namespace melvora

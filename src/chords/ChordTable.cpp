/*
 * Copies a constant grid of texts into a table's flat string array and answers lookups by row and
 * column. LoadChordTable fills the array once, leaving row 0 blank so that row numbers match the
 * numbers in the titles. TextAt turns a row and column into an index, and KeyPosition searches the
 * key row through it.
 */
#include "chords/ChordTable.h"

#include <cstddef>

namespace melvora {
namespace {

// Rows 1..16, each the title then the values for columns 1..17.
constexpr const char* BuiltIn[16][ChordTable::Columns] = {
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

// TextAt returns a reference, so its answer for a bad place needs a string that outlives the call.
const std::string Empty;

}  // namespace

const std::string& ChordTable::TextAt(int row, int column) const {
    // The column needs its own check: row 3, column 18 would give index 72, which is row 4's
    // title.
    if (row < 0 || row >= Rows || column < 0 || column >= Columns) return Empty;
    return cells_[static_cast<std::size_t>(Columns * row + column)];
}

int KeyPosition(const ChordTable& table, std::string_view keyName) {
    // Starts at 1 to pass over the row's title; "cis'" is found in column 14 and gives position
    // 13. The match is exact, so "Cis" gives -1.
    for (int column = 1; column <= PictureKeys; ++column)
        if (table.TextAt(ChordTable::KeyRow, column) == keyName) return column - 1;
    return -1;
}

ChordTable LoadChordTable() {
    ChordTable table;
    // Index 18; the 288 texts then end exactly at the array's last cell, 305.
    std::size_t at = ChordTable::Columns;  // the first built-in text goes to row 1, column 0
    for (const auto& row : BuiltIn)
        for (const char* text : row) table.cells_[at++] = text;
    return table;
}

}  // namespace melvora

#pragma once

#include <array>
#include <string>

namespace melvora {

// The built-in chord knowledge: 17 rows by 18 columns of short texts, stored row by row.
// Row 0 stays empty; column 0 holds each row's title; columns 1..17 belong to the roots c..e'.
class ChordTable {
public:
    static constexpr int Rows = 17;
    static constexpr int Columns = 18;

    // The text at (row, column); empty for row 0 and for any place outside the table.
    const std::string& TextAt(int row, int column) const;

private:
    friend ChordTable LoadChordTable();
    std::array<std::string, Rows * Columns> cells_{};
};

// A table with the 288 built-in texts copied into rows 1..16.
ChordTable LoadChordTable();

}  // namespace melvora

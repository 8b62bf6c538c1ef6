#pragma once

#include <array>
#include <string>
#include <string_view>

namespace melvora {

// The built-in chord knowledge: 17 rows by 18 columns of short texts, stored row by row.
// Row 0 stays empty; column 0 holds each row's title; columns 1..17 belong to the roots c..e'.
class ChordTable {
public:
    static constexpr int Rows = 17;
    static constexpr int Columns = 18;
    // The rows every reader of the table shares: each root's chord name and its key.
    static constexpr int NameRow = 1;  // "C", "Cis", ..., "H", then "C".."E" again
    static constexpr int KeyRow = 3;   // "c", "cis", ..., "e'": the picture's keys

    // The text at (row, column); empty for row 0 and for any place outside the table.
    const std::string& TextAt(int row, int column) const;

private:
    friend ChordTable LoadChordTable();
    std::array<std::string, Rows * Columns> cells_{};
};

// A table with the 288 built-in texts copied into rows 1..16.
ChordTable LoadChordTable();

// The keyboard picture's keys are the table's root columns: picture position 0..16 (c..e') is
// column 1..17.
inline constexpr int PictureKeys = ChordTable::Columns - 1;

// The MIDI note that the keyboard picture's lowest key c stands for; e' is this plus 16.
inline constexpr int PictureLowestNote = 36;

// Picture position 0..16 (c..e') of a key name as the chord table spells it; -1 if none.
int KeyPosition(const ChordTable& table, std::string_view keyName);

}  // namespace melvora

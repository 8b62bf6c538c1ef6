#pragma once

#include <string>
#include <vector>

#include "chart/ChartModel.h"
#include "song/Song.h"

namespace melvora::song {

// The song as it goes on paper: its steps as chart cells in rows of the song's lines, bar lines
// beside them, and the notes below (the mappings' reasons, numbered, and the words not read).
struct SheetCell {
    chart::ChartCell cell;  // its symbol carries the number of its reason, "C (1)"
    bool barBefore = false, barAfter = false;
};

struct SheetPage {
    std::vector<std::vector<SheetCell>> rows;
    std::vector<std::string> notes;  // UTF-8
};

struct SongSheet {
    std::string title;  // UTF-8, the heading: the song's title and the family
    std::string about;  // UTF-8, the line below it
    std::vector<SheetPage> pages;
};

// Page geometry in millimetres, the same for the PDF and the printer.
inline constexpr int SheetColumns = 6;
inline constexpr double SheetHeadMm = 17, SheetRowMm = 24, SheetNoteMm = 5;

// Lays `song` (read for `family`, moved by `transpose`) out on pages `heightMm` tall. An
// empty song gives one page with a note saying so.
SongSheet LayOutSong(const Song& song, int family, int transpose, double heightMm);

}  // namespace melvora::song

/*
 * Checks the chord charts as plain data, with no window or printer. BuildChart turns a family and
 * the shared chord table into columns and twelve rows of cells, and the tests compare titles,
 * symbols, key names and pressed keys. A cell's pressed flags run parallel to ChartKeys, which
 * also gives each key's place and colours in the drawing. The last group checks which spellings
 * FamilyFromName accepts.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart/ChartModel.h"
#include "chords/ChordResolution.h"
#include "ui/Toolkit.h"

namespace melvora::chart {
namespace {

// Loaded on the first call and then shared by the tests; it is const, so no test can change what a
// later one sees.
const ChordTable& Table() {
    static const ChordTable table = LoadChordTable();
    return table;
}

// "h,c" gives two parts, and an empty list gives none, not one empty part.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    std::stringstream in(list);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    return parts;
}

// Translates flags into names by index, so flag k must belong to key k. The names keep their
// octave mark: c and c' stay two entries.
std::set<std::string> PressedNames(const ChartCell& cell) {
    std::set<std::string> names;
    for (int k = 0; k < ChartKeyCount; ++k)
        if (cell.pressed[k]) names.insert(ChartKeys()[k].name);
    return names;
}

struct ColumnsCase {
    const char* name;
    int family;
    std::vector<std::string> titles;
};

// GoogleTest finds this overload by the argument's type and shows the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ColumnsCase& c, std::ostream* out) {
    *out << c.name;
}

class ChartColumns : public ::testing::TestWithParam<ColumnsCase> {};

// The kinds each family's one-finger mode offers, in the order Dur, Moll, Sept., then the
// minor seventh (diminished where the second box reads "verm."), then Maj7 where offered.
TEST_P(ChartColumns, AreTheFamilysChordKinds) {
    const Chart chart = BuildChart(GetParam().family, Table());
    std::vector<std::string> titles;
    for (const ChartColumn& column : chart.columns) titles.push_back(column.title);
    EXPECT_EQ(titles, GetParam().titles);
    ASSERT_EQ(chart.rows.size(), 12u);
    // Each row must be as wide as the title list, since a cell is matched to its chord kind only
    // by its column number.
    for (const auto& row : chart.rows) EXPECT_EQ(row.size(), titles.size());
}

INSTANTIATE_TEST_SUITE_P(
    Families, ChartColumns,
    ::testing::Values(ColumnsCase{"Yamaha", Yamaha, {"Dur", "Moll", "Sept.", "Moll7"}},
                      ColumnsCase{"Casio", Casio, {"Dur", "Moll", "Sept.", "Moll7"}},
                      ColumnsCase{"Roland", Roland, {"Dur", "Moll", "Sept.", "Moll7", "Maj7"}},
                      ColumnsCase{"Honer", Honer, {"Dur", "Moll", "Sept.", "Moll\xB0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Root c in every family, as the window shows it after a click on c with the boxes ticked.
struct CellCase {
    const char* name;
    int family;
    int column;
    const char* symbol;
    // Note names without an octave mark, in the order they are shown, while the pressed set below
    // tells the octaves apart: Yamaha's "ais,c" is played on ais and c'.
    const char* keys;
    std::set<std::string> pressed;
};

void PrintTo(const CellCase& c, std::ostream* out) {
    *out << c.name;
}

class ChartCellOfC : public ::testing::TestWithParam<CellCase> {};

TEST_P(ChartCellOfC, ShowsSymbolKeysAndPressedKeys) {
    const CellCase& c = GetParam();
    const Chart chart = BuildChart(c.family, Table());
    // Row 0 is the root c. The checked at() throws when a family lacks the column, so the test
    // fails there instead of reading past the row.
    const ChartCell& cell = chart.rows.at(0).at(c.column);
    EXPECT_EQ(cell.symbol, c.symbol);
    EXPECT_EQ(cell.keys, c.keys);
    EXPECT_EQ(PressedNames(cell), c.pressed);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ChartCellOfC,
    ::testing::Values(CellCase{"YamahaDur", Yamaha, 0, "C", "c", {"c'"}},
                      CellCase{"YamahaMoll", Yamaha, 1, "Cm", "ais,c", {"ais", "c'"}},
                      CellCase{"YamahaSept", Yamaha, 2, "C7", "h,c", {"h", "c'"}},
                      CellCase{"YamahaMoll7", Yamaha, 3, "Cm7", "ais,h,c", {"ais", "h", "c'"}},
                      CellCase{"CasioMoll7", Casio, 3, "Cm7", "c,d,e,f", {"c", "d", "e", "f"}},
                      CellCase{"CasioSept", Casio, 2, "C7", "c,d,e", {"c", "d", "e"}},
                      CellCase{"RolandMoll", Roland, 1, "Cm", "c,dis", {"c'", "dis'"}},
                      CellCase{"RolandMaj7", Roland, 4, "C maj7", "h,c", {"h", "c'"}},
                      CellCase{"HonerVerm", Honer, 3, "Cm\xB0", "ais,h,c", {"ais", "h", "c'"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cell of every chart: the pressed keys are exactly the keys the cell names, and the
// symbol begins with the root's name (c, cis, ..., h down the rows).
TEST(ChartCells, PressedKeysAreTheNamedKeysInEveryCell) {
    const char* roots[] = {"C", "Cis", "D", "Dis", "E", "F", "Fis", "G", "Gis", "A", "Ais", "H"};
    for (int family : {Yamaha, Casio, Roland, Honer}) {
        const Chart chart = BuildChart(family, Table());
        for (int r = 0; r < 12; ++r) {
            for (std::size_t c = 0; c < chart.columns.size(); ++c) {
                SCOPED_TRACE(testing::Message()
                             << "family " << family << " row " << r << " column " << c);
                const ChartCell& cell = chart.rows[r][c];
                std::set<std::string> named;
                for (const std::string& key : Split(cell.keys)) named.insert(key);
                std::set<std::string> pressed;
                // Each name is copied because the elements of a set cannot be changed. Without its
                // octave mark c' becomes c, the form that the cell's key list uses.
                for (std::string name : PressedNames(cell)) {
                    std::erase(name, '\'');
                    pressed.insert(name);
                }
                EXPECT_EQ(pressed, named);
                // The sets alone would miss a note pressed in two octaves: c and c' both become c
                // and still match. The counts differ then, one named key against two pressed.
                EXPECT_EQ(Split(cell.keys).size(), PressedNames(cell).size());
                EXPECT_EQ(cell.symbol.rfind(roots[r], 0), 0u) << cell.symbol;
            }
        }
    }
}

// The drawing's keys stand where the window's keyboard has them, filled as its pictures are.
TEST(ChartKeys, FollowTheWindowsKeyboard) {
    const auto& keys = ChartKeys();
    const char* names[] = {"c", "cis", "d", "dis", "e",    "f",  "fis",  "g", "gis",
                           "a", "ais", "h", "c'",  "cis'", "d'", "dis'", "e'"};
    int whites = 0;
    for (int k = 0; k < ChartKeyCount; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(keys[k].name, names[k]);
        const std::string name = names[k];
        // Of these names just cis, dis, fis, gis and ais contain "is", with or without an octave
        // mark, so the name alone tells the colour.
        const bool black = name.find("is") != std::string::npos;
        EXPECT_EQ(keys[k].black, black);
        EXPECT_EQ(keys[k].top, 230);
        EXPECT_EQ(keys[k].bottom, black ? 398 : 483);
        EXPECT_EQ(keys[k].right - keys[k].left, black ? 40 : 58);
        EXPECT_EQ(keys[k].normalFill, black ? Rgb(0, 0, 0) : Rgb(254, 254, 254));
        EXPECT_EQ(keys[k].pressedFill, black ? Rgb(104, 138, 248) : Rgb(101, 92, 226));
        if (!black) ++whites;
        // A black key stands over the boundary of its two white neighbours.
        if (black) {
            // Looking at both neighbours stays in range because the first key, c, and the last,
            // e', are white.
            EXPECT_LT(keys[k].left, keys[k - 1].right);
            EXPECT_GT(keys[k].right, keys[k + 1].left);
        }
    }
    // Seven white keys lie in the first octave and three in the second. At 58 wide they would fill
    // 580, yet they span 592 - 15 = 577, so some neighbours overlap slightly; their places cannot
    // be had by adding widths.
    EXPECT_EQ(whites, 10);
    EXPECT_EQ(keys[0].left, 15);
    EXPECT_EQ(keys[16].right, 592);
}

struct NameCase {
    const char* name;
    int family;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class FamilyName : public ::testing::TestWithParam<NameCase> {};

// Case does not matter. The brand box's whole entry or its first name alone is accepted; a later
// name such as "kawai", a shortened "yam" or a dangling slash gives -1.
TEST_P(FamilyName, FindsTheFamily) {
    EXPECT_EQ(FamilyFromName(GetParam().name), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FamilyName,
    ::testing::Values(NameCase{"yamaha", Yamaha}, NameCase{"CASIO", Casio},
                      NameCase{"Roland", Roland}, NameCase{"hOnEr", Honer},
                      NameCase{"YAMAHA/Technics", Yamaha}, NameCase{"casio/bontempi", Casio},
                      NameCase{"Roland/Kawai/GEM", Roland}, NameCase{"Honer", Honer},
                      NameCase{"kawai", -1}, NameCase{"technics", -1}, NameCase{"yam", -1},
                      NameCase{"", -1}, NameCase{"casio/", -1}, NameCase{"/Bontempi", -1}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores here and needs each name to be
        // unique. Other characters become underscores and the index keeps similar names apart:
        // "casio/bontempi" turns into n5_casio_bontempi.
        std::string id;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (const char* p = info.param.name; *p; ++p)
            id += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return "n" + std::to_string(info.index) + "_" + id;
    });

}  // namespace
}  // namespace melvora::chart

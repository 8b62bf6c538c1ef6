#include <gtest/gtest.h>

#include <string>

#include "chords/ChordResolution.h"

namespace melvora {
namespace {

// The texts the values stand for, written back from the table: name, suffix and key list.
std::string TextsOf(const ChordValues& v, const ChordTable& table) {
    if (v.root == 0) return "|" + std::string(QualityOf(v.quality).suffix) + "|";
    std::string keys;
    for (int position : v.Keys())
        keys += (keys.empty() ? "" : ",") + table.TextAt(ChordTable::KeyRow, position + 1);
    return table.TextAt(ChordTable::NameRow, v.root) + "|" +
           std::string(QualityOf(v.quality).suffix) + "|" + keys;
}

// Every choice the controls can make, and roots and families outside the table: the values
// say what the texts say, and equal values mean equal texts.
TEST(ChordValues, SayWhatTheTextsSay) {
    const ChordTable table = LoadChordTable();
    for (int family = -1; family <= Honer + 1; ++family) {
        for (int root = -1; root <= PictureKeys + 1; ++root) {
            for (int ticks = 0; ticks < 8; ++ticks) {
                const ChordSelection s{family, root, (ticks & 1) != 0, (ticks & 2) != 0,
                                       (ticks & 4) != 0};
                SCOPED_TRACE(std::to_string(family) + " " + std::to_string(root) + " " +
                             std::to_string(ticks));
                ResolvedChord chord;
                ChordValues values;
                values.root = 7;  // left over from an earlier chord
                ResolveChord(s, table, chord, values);
                EXPECT_EQ(TextsOf(values, table),
                          chord.chordName + "|" + chord.suffix + "|" + chord.keyList);
                EXPECT_EQ(std::string(QualityOf(values.quality).word), chord.qualityLabel);
                ResolvedChord alone;
                EXPECT_EQ(ResolveChord(s, table, alone), ResolveChord(s, table, chord, values));
            }
        }
    }
}

struct ValueCase {
    const char* name;
    ChordSelection selection;
    ChordValues values;
};

// Written out from the chart: roots an octave away keep their name's column, and the key list's
// order is the chart's, not the pitch's.
const ValueCase Cases[] = {
    {"CasioCm7", {Casio, 1, true, true}, {1, QualityId::MinorSeventh, {0, 2, 4, 5}, 4}},
    {"YamahaC7OnHighC", {Yamaha, 1, false, true}, {1, QualityId::Seventh, {11, 12}, 2}},
    {"RolandHighEMaj7", {Roland, 17, false, false, true}, {5, QualityId::MajorSeventh, {3, 4}, 2}},
    {"HonerAmDiminished", {Honer, 10, true, true}, {10, QualityId::Diminished, {8, 7, 9}, 3}},
    {"NoFamily", {Honer + 1, 3}, {}},
};

class ValueTable : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTable, AsCharted) {
    const ValueCase& c = GetParam();
    ResolvedChord chord;
    ChordValues values;
    ResolveChord(c.selection, LoadChordTable(), chord, values);
    EXPECT_EQ(values, c.values) << chord.chordName << chord.suffix << " " << chord.keyList;
}

INSTANTIATE_TEST_SUITE_P(Chords, ValueTable, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace melvora

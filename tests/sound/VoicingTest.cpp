#include "sound/Voicing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace melvora {
namespace {

using enum QualityId;

struct VoicingCase {
    const char* name;
    int rootColumn;
    QualityId quality;
    std::vector<int> notes;  // written out by hand: C3 is MIDI 48
};

// Roots from the bottom, the middle and the top of the 48..59 octave, and columns above 12
// (c' to e'), which sound in the same octave as their lower namesakes.
const VoicingCase Cases[] = {
    {"C_Dur", 1, Major, {48, 52, 55}},
    {"Cis_Moll", 2, Minor, {49, 52, 56}},
    {"E_Sept", 5, Seventh, {52, 56, 59, 62}},
    {"G_Moll7", 8, MinorSeventh, {55, 58, 62, 65}},
    {"A_Maj7", 10, MajorSeventh, {57, 61, 64, 68}},
    {"H_Moll_vermindert", 12, Diminished, {59, 62, 65}},
    {"HighC_Moll7", 13, MinorSeventh, {48, 51, 55, 58}},
    {"HighE_Dur", 17, Major, {52, 56, 59}},
    {"HighDis_Moll_vermindert", 16, Diminished, {51, 54, 57}},
};

void PrintTo(const VoicingCase& c, std::ostream* os) {
    *os << c.name;
}

class VoicingTable : public ::testing::TestWithParam<VoicingCase> {};

TEST_P(VoicingTable, GivesTheQualitysNotesOverTheRoot) {
    const VoicingCase& c = GetParam();
    EXPECT_EQ(VoiceChord(c.rootColumn, c.quality), c.notes);
}

INSTANTIATE_TEST_SUITE_P(Chords, VoicingTable, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Voicing, EveryRootLiesInTheOctaveFrom48) {
    for (int column = 1; column <= 17; ++column) {
        SCOPED_TRACE(column);
        const std::vector<int> notes = VoiceChord(column, Major);
        ASSERT_FALSE(notes.empty());
        EXPECT_GE(notes.front(), 48);
        EXPECT_LE(notes.front(), 59);
        // Columns twelve apart name the same key an octave apart: the same sound.
        if (column > 12) {
            EXPECT_EQ(notes, VoiceChord(column - 12, Major));
        }
    }
}

TEST(Voicing, AColumnOutsideTheTableGivesNoNotes) {
    for (const Quality& quality : Qualities()) {
        SCOPED_TRACE(quality.word);
        EXPECT_TRUE(VoiceChord(0, quality.id).empty());
        EXPECT_TRUE(VoiceChord(18, quality.id).empty());
    }
}

TEST(Voicing, AResolvedChordSoundsFromItsValues) {
    const ChordTable table = LoadChordTable();
    const auto notes = [&](const ChordSelection& selection) {
        ResolvedChord chord;
        ChordValues values;
        ResolveChord(selection, table, chord, values);
        return ChordNotes(values);
    };
    EXPECT_TRUE(ChordNotes(ChordValues{}).empty()) << "nothing before the first chord";
    EXPECT_TRUE(notes({Yamaha, 0}).empty()) << "nor for a root outside the table";

    // CASIO Cm7: c, es, g, b; YAMAHA Fis7; Roland H.
    EXPECT_EQ(notes({Casio, 1, true, true}), (std::vector<int>{48, 51, 55, 58}));
    EXPECT_EQ(notes({Yamaha, 7, false, true}), (std::vector<int>{54, 58, 61, 64}));
    EXPECT_EQ(notes({Roland, 12}), (std::vector<int>{59, 63, 66}));
    // Honer's Moll with 7th. is the diminished chord: a, c', es'.
    EXPECT_EQ(notes({Honer, 10, true, true}), (std::vector<int>{57, 60, 63}));
}

}  // namespace
}  // namespace melvora

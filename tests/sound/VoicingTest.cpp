#include "sound/Voicing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace melvora {
namespace {

struct VoicingCase {
    const char* name;
    int rootColumn;
    std::string quality;
    std::vector<int> notes;  // written out by hand: C3 is MIDI 48
};

// Roots from the bottom, the middle and the top of the 48..59 octave, and columns above 12
// (c' to e'), which sound in the same octave as their lower namesakes.
const VoicingCase Cases[] = {
    {"C_Dur", 1, "Dur", {48, 52, 55}},
    {"Cis_Moll", 2, "Moll", {49, 52, 56}},
    {"E_Sept", 5, "Sept.", {52, 56, 59, 62}},
    {"G_Moll7", 8, "Moll7", {55, 58, 62, 65}},
    {"A_Maj7", 10, "Maj7", {57, 61, 64, 68}},
    {"H_Moll_vermindert", 12, "Moll\xB0", {59, 62, 65}},
    {"HighC_Moll7", 13, "Moll7", {48, 51, 55, 58}},
    {"HighE_Dur", 17, "Dur", {52, 56, 59}},
    {"HighDis_Moll_vermindert", 16, "Moll\xB0", {51, 54, 57}},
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
        const std::vector<int> notes = VoiceChord(column, "Dur");
        ASSERT_FALSE(notes.empty());
        EXPECT_GE(notes.front(), 48);
        EXPECT_LE(notes.front(), 59);
        // Columns twelve apart name the same key an octave apart: the same sound.
        if (column > 12) {
            EXPECT_EQ(notes, VoiceChord(column - 12, "Dur"));
        }
    }
}

TEST(Voicing, UnknownInputGivesNoNotes) {
    for (const auto& quality : {std::string("moll"), std::string("Moll\xC2\xB0"),
                                std::string("Moll "), std::string("")}) {
        SCOPED_TRACE(quality);
        EXPECT_TRUE(VoiceChord(1, quality).empty());
    }
    EXPECT_TRUE(VoiceChord(0, "Dur").empty());
    EXPECT_TRUE(VoiceChord(18, "Dur").empty());
}

TEST(Voicing, AResolvedChordSoundsFromItsNameAndQuality) {
    ResolvedChord chord;
    EXPECT_TRUE(ChordNotes(chord).empty()) << "nothing before the first chord";

    // CASIO Cm7: c, es, g, b.
    chord.chordName = "C";
    chord.qualityLabel = "Moll7";
    EXPECT_EQ(ChordNotes(chord), (std::vector<int>{48, 51, 55, 58}));
    chord.chordName = "Fis";
    chord.qualityLabel = "Sept.";
    EXPECT_EQ(ChordNotes(chord), (std::vector<int>{54, 58, 61, 64}));
    chord.chordName = "H";
    chord.qualityLabel = "Dur";
    EXPECT_EQ(ChordNotes(chord), (std::vector<int>{59, 63, 66}));
}

}  // namespace
}  // namespace melvora

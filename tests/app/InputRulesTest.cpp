/*
 * Plays scripted clicks and list choices through the started program and compares the state they
 * end in. Each table row pairs a script with the ticks, latches, root and texts expected after it,
 * and one parameterized test runs them all on a new Harness. Two separate tests cover a control
 * without a rule and a key click that must leave the other choices alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "Harness.h"

namespace melvora::testing {
namespace {

// The end state of a scenario. The rows fill it by position, so a change in the order of the
// fields must be made in every row too.
struct Expect {
    int minor, seventh, majorSeventh;
    bool majorSeventhShown;
    const char* seventhText;
    // A latch tells which of the two seventh boxes was clicked last, not whether it is still
    // ticked. Both are 0 until one of them is clicked.
    int seventhLatch, majorSeventhLatch;
    // Counts the keys from c as 1 up to e' as 17, so both 1 and 13 are a C.
    int root;
    const char* chord;  // second line of the title field
    const char* keys;   // second line of the keys field
    const char* quality;
};

// The input function only scripts events on the fake; nothing is handled until the test calls
// Run().
struct Scenario {
    const char* name;
    std::function<void(FakeToolkit&)> input;
    Expect expect;
};

// GoogleTest finds this overload by the argument's namespace and prints the name instead of the
// bytes of the struct.
void PrintTo(const Scenario& c, std::ostream* os) {
    *os << c.name;
}

const Scenario Scenarios[] = {
    {"SeventhFromStartUp",
     [](FakeToolkit& f) { f.Click(SeventhBox); },
     {0, 1, 0, false, "7th.", 1, 0, 13, "C7", "h,c", "Sept."}},
    {"SeventhTwiceUnticksIt",
     [](FakeToolkit& f) {
         f.Click(SeventhBox);
         // The second click clears the tick, but the latch stays 1 because 7th. was still the last
         // of the two clicked.
         f.Click(SeventhBox);
     },
     {0, 0, 0, false, "7th.", 1, 0, 13, "C", "c", "Dur"}},
    {"RolandMaj7UnticksMinorAndSeventh",
     [](FakeToolkit& f) {
         // The maj7 box is shown for Roland alone, so the family is chosen before that box is
         // clicked.
         f.Choose(BrandBox, Roland);
         f.Click(MinorBox);
         f.Click(SeventhBox);
         f.Click(MajorSeventhBox);
     },
     {0, 0, 1, true, "7th.", 0, 1, 13, "C maj7", "h,c", "Maj7"}},
    {"RolandSeventhThenUnticksMaj7",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         f.Click(MinorBox);
         f.Click(SeventhBox);
         f.Click(MajorSeventhBox);
         // Ticking 7th. clears maj7 and swaps the latches from 0,1 to 1,0. The keys for C7 are
         // ais,c here but h,c under Yamaha, since the fingering depends on the family.
         f.Click(SeventhBox);
     },
     {0, 1, 0, true, "7th.", 1, 0, 13, "C7", "ais,c", "Sept."}},
    {"RolandMaj7AgainUnticksSeventh",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         f.Click(MinorBox);
         f.Click(SeventhBox);
         f.Click(MajorSeventhBox);
         f.Click(SeventhBox);
         f.Click(MajorSeventhBox);
     },
     {0, 0, 1, true, "7th.", 0, 1, 13, "C maj7", "h,c", "Maj7"}},
    {"RolandMinorUnticksMaj7",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         f.Click(MajorSeventhBox);
         // Minor clears the maj7 tick but leaves its latch at 1, because minor is not one of the
         // two latched boxes.
         f.Click(MinorBox);
     },
     {1, 0, 0, true, "7th.", 0, 1, 13, "Cm", "c,dis", "Moll"}},
    {"Maj7UntickedByItsOwnClick",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         f.Click(MajorSeventhBox);
         f.Click(MajorSeventhBox);
     },
     {0, 0, 0, true, "7th.", 0, 1, 13, "C", "c", "Dur"}},
    {"HiddenMaj7KeepsItsTickAndIsIgnored",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         f.Click(MajorSeventhBox);
         // Hiding the box keeps its tick at 1, yet the chord falls back from C maj7 to plain C.
         f.Choose(BrandBox, Yamaha);
     },
     {0, 0, 1, false, "7th.", 0, 1, 13, "C", "c", "Dur"}},
    {"HiddenMaj7ShownAgainStillTicked",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         f.Click(MajorSeventhBox);
         f.Choose(BrandBox, Yamaha);
         f.Choose(BrandBox, Roland);
     },
     {0, 0, 1, true, "7th.", 0, 1, 13, "C maj7", "h,c", "Maj7"}},
    {"SeventhUnticksHiddenMaj7",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         f.Click(MajorSeventhBox);
         f.Choose(BrandBox, Yamaha);
         // The hidden tick still takes part in the exclusion: this click clears it and moves the
         // latch to 7th.
         f.Click(SeventhBox);
     },
     {0, 1, 0, false, "7th.", 1, 0, 13, "C7", "h,c", "Sept."}},
    {"MinorUnticksHiddenMaj7",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         f.Click(MajorSeventhBox);
         f.Choose(BrandBox, Casio);
         f.Click(MinorBox);
         // Going back to Roland shows the box again and proves that the tick cleared under Casio
         // does not return.
         f.Choose(BrandBox, Roland);
     },
     {1, 0, 0, true, "7th.", 0, 1, 13, "Cm", "c,dis", "Moll"}},
    {"HonerMinorReadsVerm",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Honer);
         f.Click(MinorBox);
         // With minor ticked under Honer the seventh box reads verm., and ticking it gives Cm\xB0,
         // where B0 is the degree sign in Latin-1.
         f.Click(SeventhBox);
     },
     {1, 1, 0, false, "verm.", 1, 0, 13, "Cm\xB0", "ais,h,c", "Moll\xB0"}},
    {"HonerWithoutMinorReads7th",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Honer);
         f.Click(MinorBox);
         f.Click(MinorBox);
     },
     {0, 0, 0, false, "7th.", 0, 0, 13, "C", "c", "Dur"}},
    {"OtherFamilyWithMinorReads7th",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Honer);
         f.Click(MinorBox);
         // The change of family moves the root as well as the label: C goes from 13 to 1.
         f.Choose(BrandBox, Casio);
     },
     {1, 0, 0, false, "7th.", 0, 0, 1, "Cm", "c,d", "Moll"}},
    {"BackToHonerReadsVermAgain",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Honer);
         f.Click(MinorBox);
         f.Choose(BrandBox, Casio);
         // The reverse of the scenario above: the root returns from 1 to 13 and the label to verm.
         f.Choose(BrandBox, Honer);
     },
     {1, 0, 0, false, "verm.", 0, 0, 13, "Cm", "ais,c", "Moll"}},
    {"TicksSurviveEveryFamily",
     [](FakeToolkit& f) {
         f.Click(MinorBox);
         f.Click(SeventhBox);
         // Honer changes the box text on the way, so ending on Yamaha also shows that 7th. comes
         // back.
         for (int family : {Casio, Roland, Honer, Yamaha}) f.Choose(BrandBox, family);
     },
     {1, 1, 0, false, "7th.", 1, 0, 13, "Cm7", "ais,h,c", "Moll7"}},
    {"FrontAndUpperPartOfHSelectH",
     [](FakeToolkit& f) {
         // Parts 18 and 19 both belong to h, the twelfth key from c, hence root 12.
         f.Click(18);
         f.Click(19);
     },
     {0, 0, 0, false, "7th.", 0, 0, 12, "H", "h", "Dur"}},
    {"RoadOfOneClick",
     [](FakeToolkit& f) {
         f.Click(MinorBox);
         f.Click(7);
     },
     {1, 0, 0, false, "7th.", 0, 0, 5, "Em", "dis,e", "Moll"}},
    {"WrappedRootStaysForTheNextFamily",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Roland);
         // Part 26 belongs to e', key 17, which Roland wraps down an octave to 17 - 12 = 5. Yamaha
         // then starts from the stored 5, not from the key clicked. Without Roland before it, an
         // upper e stays at 17, as the next scenario shows.
         f.Click(26);
         f.Choose(BrandBox, Yamaha);
     },
     {0, 0, 0, false, "7th.", 0, 0, 5, "E", "e", "Dur"}},
    {"UpperEUnderYamahaStaysUp",
     [](FakeToolkit& f) { f.Click(27); },
     {0, 0, 0, false, "7th.", 0, 0, 17, "E", "e", "Dur"}},
    {"BrandListOpenedAndClosedAgain",
     [](FakeToolkit& f) {
         f.Choose(BrandBox, Honer);
         f.Click(MinorBox);
         // Raises the list's event without a new choice, so the rules run again on unchanged input
         // and must give the same result.
         f.Raise(BrandBox);
         f.Raise(BrandBox);
     },
     {1, 0, 0, false, "verm.", 0, 0, 13, "Cm", "ais,c", "Moll"}},
};

class InputRules : public ::testing::TestWithParam<Scenario> {};

TEST_P(InputRules, ScenarioEndsInTheExpectedSelection) {
    const Scenario& s = GetParam();
    const Expect& e = s.expect;
    Harness h;
    s.input(h.fake);
    h.Run();
    EXPECT_EQ(h.Tick(MinorBox), e.minor);
    EXPECT_EQ(h.Tick(SeventhBox), e.seventh);
    EXPECT_EQ(h.Tick(MajorSeventhBox), e.majorSeventh);
    EXPECT_EQ(!h.Hidden(MajorSeventhBox), e.majorSeventhShown);
    EXPECT_EQ(h.Text(SeventhBox), e.seventhText);
    // The rules rewrite this text, and the box must keep the display font when they do.
    EXPECT_EQ(h.fake.At(SeventhBox).font, h.app.fonts.display);
    EXPECT_EQ(h.app.seventhLatch, e.seventhLatch);
    EXPECT_EQ(h.app.majorSeventhLatch, e.majorSeventhLatch);
    EXPECT_EQ(h.app.rootIndex, e.root);
    EXPECT_EQ(h.Text(ChordTitleField), std::string("QTB-Akkord\r") + e.chord);
    EXPECT_EQ(h.Text(KeysField), std::string("Taste(n)\r") + e.keys);
    EXPECT_EQ(h.Text(QualityField), e.quality);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Scenarios, InputRules, ::testing::ValuesIn(Scenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputRulesOther, ControlWithoutRuleResolvesNothingAndRewritesLastTexts) {
    Harness h;
    h.fake.Click(MinorBox);
    h.fake.Click(7);
    // The title field has no input rule, so this event resolves no chord; the fields are written
    // again from the last one, Em with root 5.
    h.fake.Raise(ChordTitleField);
    h.Run();
    EXPECT_EQ(h.app.rootIndex, 5);
    EXPECT_EQ(SecondLine(h.Text(ChordTitleField)), "Em");
    // The refresh after it emptied the slots, so no key stays lit.
    for (int part = 1; part <= 27; ++part) {
        // Pictures 110 to 114 are the unlit ones; lit keys start at 115.
        const int picture = static_cast<int>(h.fake.At(part).picture);
        EXPECT_TRUE(picture >= 110 && picture <= 114) << "part " << part << " shows " << picture;
    }
}

TEST(InputRulesOther, KeyPartKeepsTicksAndFamily) {
    Harness h;
    h.fake.Choose(BrandBox, Casio);
    h.fake.Click(SeventhBox);
    // Part 3 is the black key cis. Its click changes the root alone, so the seventh and Casio
    // still shape the result cis,d,e.
    h.fake.Click(3);
    h.Run();
    EXPECT_EQ(h.Tick(SeventhBox), 1);
    EXPECT_EQ(h.Tick(BrandBox), Casio);
    EXPECT_EQ(SecondLine(h.Text(KeysField)), "cis,d,e");
}

}  // namespace
}  // namespace melvora::testing

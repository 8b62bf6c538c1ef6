/*
 * Pins down what a chord selection resolves to: the keys in four slots, the slots flagged as
 * pressed, the key list, the suffix, the display texts and the root moved into the family's
 * octave. Root c is written out in full for each family and option, which checks the key names; a
 * second table states the outcomes by slot number and is run over all 17 roots, which checks the
 * option logic. The other tests cover the limits of the octave move, reuse of a result object and
 * the agreement of key list and flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "chords/ChordResolution.h"

namespace melvora {
namespace {

// One constant table for the whole run, loaded when first asked for.
const ChordTable& Table() {
    static const ChordTable table = LoadChordTable();
    return table;
}

struct Options {
    bool minor, seventh, majorSeventh;
};

// Resolves and hands back the wrapped root through `root`.
ResolvedChord ResolveKeepingRoot(int family, int& root, Options o) {
    // The selection gets a copy of the root, and ResolveChord reports the moved root only as its
    // return value; writing that to `root` is what lets a test see the move.
    ChordSelection s{family, root, o.minor, o.seventh, o.majorSeventh};
    ResolvedChord chord;
    root = ResolveChord(s, Table(), chord);
    return chord;
}

// Here root is a by-value copy, so the move is lost and the caller's number stays as it was, which
// suits loops over the roots.
ResolvedChord Resolve(int family, int root, Options o) {
    return ResolveKeepingRoot(family, root, o);
}

// MajorSeventh alone changes the result for Roland only; in the tables below the other families
// treat it like NoOption.
constexpr Options NoOption{0, 0, 0}, Seventh{0, 1, 0}, Minor{1, 0, 0}, MinorSeventh{1, 1, 0},
    MajorSeventh{0, 0, 1};

// Root c under every family and every option column of the worked example.
struct WorkedCase {
    const char* name;
    int family;
    Options options;
    // The root after the move, starting from 1: 13 where the family plays its c in the upper
    // octave, 1 for Casio.
    int wrappedRoot;
    // The keys the table holds for this family and root. They do not depend on the options, which
    // only choose among them; an empty text marks a slot the family does not use.
    std::array<const char*, 4> slots;
    const char* keyList;
    const char* suffix;
    const char* title;
    // Heading and keys are separated by a carriage return, and the octave marks are dropped: the
    // key list "h,c'" is shown as "h,c".
    const char* keysText;
    const char* quality;
};

void PrintTo(const WorkedCase& c, std::ostream* os) {
    *os << c.name;
}

// Within a family the slots repeat from row to row while key list, suffix and texts change. With
// Yamaha, the seventh adds h, the minor adds ais, and both together give "ais,h,c'".
const WorkedCase WorkedExample[] = {
    {"YamahaNone",
     Yamaha,
     NoOption,
     13,
     {"c'", "h", "ais", ""},
     "c'",
     "",
     "QTB-Akkord\rC",
     "Taste(n)\rc",
     "Dur"},
    {"YamahaSeventh",
     Yamaha,
     Seventh,
     13,
     {"c'", "h", "ais", ""},
     "h,c'",
     "7",
     "QTB-Akkord\rC7",
     "Taste(n)\rh,c",
     "Sept."},
    {"YamahaMinor",
     Yamaha,
     Minor,
     13,
     {"c'", "h", "ais", ""},
     "ais,c'",
     "m",
     "QTB-Akkord\rCm",
     "Taste(n)\rais,c",
     "Moll"},
    {"YamahaMinorSeventh",
     Yamaha,
     MinorSeventh,
     13,
     {"c'", "h", "ais", ""},
     "ais,h,c'",
     "m7",
     "QTB-Akkord\rCm7",
     "Taste(n)\rais,h,c",
     "Moll7"},
    {"YamahaMajorSeventh",
     Yamaha,
     MajorSeventh,
     13,
     {"c'", "h", "ais", ""},
     "c'",
     "",
     "QTB-Akkord\rC",
     "Taste(n)\rc",
     "Dur"},
    {"CasioNone",
     Casio,
     NoOption,
     1,
     {"c", "d", "e", "f"},
     "c",
     "",
     "QTB-Akkord\rC",
     "Taste(n)\rc",
     "Dur"},
    {"CasioSeventh",
     Casio,
     Seventh,
     1,
     {"c", "d", "e", "f"},
     "c,d,e",
     "7",
     "QTB-Akkord\rC7",
     "Taste(n)\rc,d,e",
     "Sept."},
    {"CasioMinor",
     Casio,
     Minor,
     1,
     {"c", "d", "e", "f"},
     "c,d",
     "m",
     "QTB-Akkord\rCm",
     "Taste(n)\rc,d",
     "Moll"},
    {"CasioMinorSeventh",
     Casio,
     MinorSeventh,
     1,
     {"c", "d", "e", "f"},
     "c,d,e,f",
     "m7",
     "QTB-Akkord\rCm7",
     "Taste(n)\rc,d,e,f",
     "Moll7"},
    {"CasioMajorSeventh",
     Casio,
     MajorSeventh,
     1,
     {"c", "d", "e", "f"},
     "c",
     "",
     "QTB-Akkord\rC",
     "Taste(n)\rc",
     "Dur"},
    {"RolandNone",
     Roland,
     NoOption,
     13,
     {"c'", "ais", "dis'", "h"},
     "c'",
     "",
     "QTB-Akkord\rC",
     "Taste(n)\rc",
     "Dur"},
    {"RolandSeventh",
     Roland,
     Seventh,
     13,
     {"c'", "ais", "dis'", "h"},
     "ais,c'",
     "7",
     "QTB-Akkord\rC7",
     "Taste(n)\rais,c",
     "Sept."},
    {"RolandMinor",
     Roland,
     Minor,
     13,
     {"c'", "ais", "dis'", "h"},
     "c',dis'",
     "m",
     "QTB-Akkord\rCm",
     "Taste(n)\rc,dis",
     "Moll"},
    {"RolandMinorSeventh",
     Roland,
     MinorSeventh,
     13,
     {"c'", "ais", "dis'", "h"},
     "ais,c',dis'",
     "m7",
     "QTB-Akkord\rCm7",
     "Taste(n)\rais,c,dis",
     "Moll7"},
    {"RolandMajorSeventh",
     Roland,
     MajorSeventh,
     13,
     {"c'", "ais", "dis'", "h"},
     "h,c'",
     " maj7",
     "QTB-Akkord\rC maj7",
     "Taste(n)\rh,c",
     "Maj7"},
    {"HonerNone",
     Honer,
     NoOption,
     13,
     {"c'", "h", "ais", ""},
     "c'",
     "",
     "QTB-Akkord\rC",
     "Taste(n)\rc",
     "Dur"},
    {"HonerSeventh",
     Honer,
     Seventh,
     13,
     {"c'", "h", "ais", ""},
     "h,c'",
     "7",
     "QTB-Akkord\rC7",
     "Taste(n)\rh,c",
     "Sept."},
    {"HonerMinor",
     Honer,
     Minor,
     13,
     {"c'", "h", "ais", ""},
     "ais,c'",
     "m",
     "QTB-Akkord\rCm",
     "Taste(n)\rais,c",
     "Moll"},
    {"HonerDiminished",
     Honer,
     MinorSeventh,
     13,
     {"c'", "h", "ais", ""},
     "ais,h,c'",
     "m\xB0",
     "QTB-Akkord\rCm\xB0",
     "Taste(n)\rais,h,c",
     "Moll\xB0"},
    {"HonerMajorSeventh",
     Honer,
     MajorSeventh,
     13,
     {"c'", "h", "ais", ""},
     "c'",
     "",
     "QTB-Akkord\rC",
     "Taste(n)\rc",
     "Dur"},
};

class WorkedExampleTest : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExampleTest, RootCResolvesAsCharted) {
    const WorkedCase& c = GetParam();
    // Starts at 1 in every case, so the families that play c in the upper octave must report 13.
    int root = 1;
    const ResolvedChord chord = ResolveKeepingRoot(c.family, root, c.options);
    EXPECT_EQ(root, c.wrappedRoot);
    EXPECT_EQ(chord.chordName, "C");
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(chord.slotKeys[slot], c.slots[slot]) << slot;
    EXPECT_EQ(chord.keyList, c.keyList);
    EXPECT_EQ(chord.suffix, c.suffix);
    EXPECT_EQ(chord.titleText, c.title);
    EXPECT_EQ(chord.keysText, c.keysText);
    EXPECT_EQ(chord.qualityLabel, c.quality);
}

INSTANTIATE_TEST_SUITE_P(AllFamilies, WorkedExampleTest, ::testing::ValuesIn(WorkedExample),
                         [](const auto& info) { return std::string(info.param.name); });

// The outcome of every allowed combination, in slot terms, checked at every root.
struct Outcome {
    const char* name;
    int family;
    Options options;
    // Slot numbers counted from 1, while the arrays in ResolvedChord count from 0; the test
    // subtracts 1.
    std::vector<int> flagged;   // slots 1..4
    // The order matters: {2, 1} means that the key of slot 2 is listed before the root in slot 1.
    std::vector<int> keySlots;  // the key list, slot by slot
    const char* suffix;
};

void PrintTo(const Outcome& c, std::ostream* os) {
    *os << c.name;
}

// In the last three rows flags and key list differ on purpose. The major seventh replaces the list
// and the suffix set by the other ticks, but their flags stay: Roland with minor and maj7 flags
// slots 1, 3 and 4 and lists only 4 and 1.
const Outcome Outcomes[] = {
    {"YamahaPlain", Yamaha, NoOption, {1}, {1}, ""},
    {"YamahaPlainWithMaj7Tick", Yamaha, MajorSeventh, {1}, {1}, ""},
    {"CasioPlain", Casio, NoOption, {1}, {1}, ""},
    {"HonerPlainWithMaj7Tick", Honer, MajorSeventh, {1}, {1}, ""},
    {"RolandPlain", Roland, NoOption, {1}, {1}, ""},
    {"YamahaSeventh", Yamaha, Seventh, {1, 2}, {2, 1}, "7"},
    {"YamahaMinor", Yamaha, Minor, {1, 3}, {3, 1}, "m"},
    {"YamahaMinorSeventh", Yamaha, MinorSeventh, {1, 2, 3}, {3, 2, 1}, "m7"},
    {"CasioSeventh", Casio, Seventh, {1, 2, 3}, {1, 2, 3}, "7"},
    {"CasioMinor", Casio, Minor, {1, 2}, {1, 2}, "m"},
    {"CasioMinorSeventh", Casio, MinorSeventh, {1, 2, 3, 4}, {1, 2, 3, 4}, "m7"},
    {"CasioMinorSeventhWithMaj7Tick", Casio, {1, 1, 1}, {1, 2, 3, 4}, {1, 2, 3, 4}, "m7"},
    {"RolandSeventh", Roland, Seventh, {1, 2}, {2, 1}, "7"},
    {"RolandMinor", Roland, Minor, {1, 3}, {1, 3}, "m"},
    {"RolandMinorSeventh", Roland, MinorSeventh, {1, 2, 3}, {2, 1, 3}, "m7"},
    {"RolandMajorSeventh", Roland, MajorSeventh, {1, 4}, {4, 1}, " maj7"},
    {"HonerSeventh", Honer, Seventh, {1, 2}, {2, 1}, "7"},
    {"HonerMinor", Honer, Minor, {1, 3}, {3, 1}, "m"},
    {"HonerDiminished", Honer, MinorSeventh, {1, 2, 3}, {3, 2, 1}, "m\xB0"},
    // Not reachable through the boxes, but defined: the major seventh comes last, flags add up.
    {"RolandMaj7AfterMinor", Roland, {1, 0, 1}, {1, 3, 4}, {4, 1}, " maj7"},
    {"RolandMaj7AfterSeventh", Roland, {0, 1, 1}, {1, 2, 4}, {4, 1}, " maj7"},
    {"RolandMaj7AfterBoth", Roland, {1, 1, 1}, {1, 2, 3, 4}, {4, 1}, " maj7"},
};

class OutcomeTest : public ::testing::TestWithParam<Outcome> {};

TEST_P(OutcomeTest, KeyListFlagsAndSuffixAtEveryRoot) {
    const Outcome& o = GetParam();
    for (int root = 1; root <= 17; ++root) {
        SCOPED_TRACE("root " + std::to_string(root));
        const ResolvedChord chord = Resolve(o.family, root, o.options);
        std::string expected;
        // The expected list is built from the slot keys of the result itself, so this proves which
        // slots are used and in what order, not which keys they hold. For Roland's seventh at root
        // 13 the slots 2, 1 give "ais,c'".
        for (int slot : o.keySlots)
            expected += (expected.empty() ? "" : ",") + chord.slotKeys[slot - 1];
        EXPECT_EQ(chord.keyList, expected);
        EXPECT_EQ(chord.suffix, o.suffix);
        // All four slots are checked, so a flag set by mistake fails as well as a missing one.
        for (int slot = 1; slot <= 4; ++slot) {
            const bool wanted =
                std::find(o.flagged.begin(), o.flagged.end(), slot) != o.flagged.end();
            EXPECT_EQ(chord.slotFlags[slot - 1], wanted ? 1 : 0) << "slot " << slot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCombination, OutcomeTest, ::testing::ValuesIn(Outcomes),
                         [](const auto& info) { return std::string(info.param.name); });

struct WrapCase {
    const char* name;
    int family;
    int root;
    int wrapped;
    const char* rootKey;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows sit at both ends of each family's range, since a root just inside must stay and one
// just outside must move by 12. Roland raises 2 to 14 and lowers 15 to 3, but keeps 3 and 14.
const WrapCase Wraps[] = {
    {"YamahaKeepsUpperE", Yamaha, 17, 17, "e'"}, {"HonerKeepsUpperE", Honer, 17, 17, "e'"},
    {"CasioLowersUpperE", Casio, 17, 5, "e"},    {"RolandLowersUpperE", Roland, 17, 5, "e"},
    {"RolandRaisesCis", Roland, 2, 14, "cis'"},  {"RolandLowersUpperD", Roland, 15, 3, "d"},
    {"RolandKeepsD", Roland, 3, 3, "d"},         {"RolandKeepsUpperCis", Roland, 14, 14, "cis'"},
    {"CasioKeepsH", Casio, 12, 12, "h"},         {"CasioLowersUpperC", Casio, 13, 1, "c"},
    {"YamahaRaisesCis", Yamaha, 2, 14, "cis'"},  {"YamahaKeepsD", Yamaha, 3, 3, "d"},
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, RootMovesIntoTheFamilysOctave) {
    const WrapCase& w = GetParam();
    int root = w.root;
    const ResolvedChord chord = ResolveKeepingRoot(w.family, root, NoOption);
    EXPECT_EQ(root, w.wrapped);
    EXPECT_EQ(chord.slotKeys[0], w.rootKey);
    // The name is compared with the table's text for the root as given, before the move; slot 1
    // above holds the key after it.
    EXPECT_EQ(chord.chordName, Table().TextAt(1, w.root));
}

INSTANTIATE_TEST_SUITE_P(Edges, WrapTest, ::testing::ValuesIn(Wraps),
                         [](const auto& info) { return std::string(info.param.name); });

// Storing the moved root has a lasting effect. Roland turns 17 into 5, and 5 lies within Yamaha's
// range, so Yamaha then shows e, while a fresh 17 would show e'.
TEST(ChordResolution, WrappedRootCarriesIntoTheNextFamily) {
    int root = 17;
    ResolveKeepingRoot(Roland, root, NoOption);
    ASSERT_EQ(root, 5);
    EXPECT_EQ(ResolveKeepingRoot(Yamaha, root, NoOption).slotKeys[0], "e");
    EXPECT_EQ(Resolve(Yamaha, 17, NoOption).slotKeys[0], "e'");
}

// By pitch this list would read c,cis,d. The slots are joined in the fixed order 3, 2, 1, whatever
// their pitch, so code that needs ascending keys has to sort them itself.
TEST(ChordResolution, KeyListFollowsTheChartNotThePitch) {
    EXPECT_EQ(Resolve(Yamaha, 3, MinorSeventh).keyList, "cis,c,d");
}

TEST(ChordResolution, RootMovesIntoTheFamilysOctaveAndTheSelectionStays) {
    // YAMAHA and Honer read their keys from d to e', CASIO from c to h, Roland from d to cis'.
    const struct {
        // `moved` is the root expected back. Roots outside 1 to 17, here 0 and 18, and the family
        // value 4, which is none of the four, come back unchanged.
        int family, root, moved;
    } cases[] = {
        {Yamaha, 1, 13}, {Yamaha, 13, 13}, {Casio, 13, 1}, {Casio, 12, 12},
        {Casio, 1, 1},   {Roland, 2, 14},  {Roland, 3, 3}, {Roland, 15, 3},
        {Yamaha, 0, 0},  {Yamaha, 18, 18}, {4, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + " root " + std::to_string(c.root));
        EXPECT_EQ(RootInFamilyRange(c.family, c.root), c.moved);
        const ChordSelection s{c.family, c.root, false, false, false};
        ResolvedChord chord;
        // Must agree with RootInFamilyRange for the same input, including the out-of-range rows.
        EXPECT_EQ(ResolveChord(s, Table(), chord), c.moved);
        // The player's own choice stays as clicked; the moved root is handed back separately, so
        // switching families can start from the original octave.
        EXPECT_EQ(s.rootIndex, c.root);
    }
}

TEST(ChordResolution, NothingOfAnEarlierResultSurvives) {
    // Casio's minor seventh uses all four slots and so leaves as much as possible in the result.
    ChordSelection s{Casio, 1, 1, 1, 0};
    ResolvedChord chord;
    ResolveChord(s, Table(), chord);
    // Makes sure there is something to clear; otherwise the checks after the second call would
    // prove nothing.
    ASSERT_EQ(chord.slotFlags[3], 1);
    // Yamaha's plain chord flags only slot 1 and has no key in slot 4, so a leftover flag, key,
    // suffix or label would show.
    s = {Yamaha, 5, 0, 0, 0};
    ResolveChord(s, Table(), chord);
    EXPECT_EQ(chord.keyList, "e");
    EXPECT_EQ(chord.suffix, "");
    EXPECT_EQ(chord.qualityLabel, "Dur");
    EXPECT_EQ(chord.slotFlags, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(chord.slotKeys[3], "");
}

TEST(ChordResolution, EveryAllowedChoiceNamesOnlyKeyboardKeysOnce) {
    std::set<std::string> keyboard;
    // Row 3 of the table holds the names of the 17 keys on the keyboard.
    for (int column = 1; column <= 17; ++column) keyboard.insert(Table().TextAt(3, column));
    // Combinations of maj7 with another tick are left out, because for Roland their flags cover
    // more slots than the key list names.
    const Options allowed[] = {NoOption, Seventh, Minor, MinorSeventh, MajorSeventh};
    for (int family = Yamaha; family <= Honer; ++family)
        for (int root = 1; root <= 17; ++root)
            for (Options o : allowed) {
                SCOPED_TRACE("family " + std::to_string(family) + " root " + std::to_string(root) +
                             " options " + std::to_string(o.minor) + std::to_string(o.seventh) +
                             std::to_string(o.majorSeventh));
                const ResolvedChord chord = Resolve(family, root, o);
                // A multiset keeps a key that two slots share as two entries, so the later check
                // for repeats can find it.
                std::multiset<std::string> flaggedKeys;
                for (int slot = 0; slot < 4; ++slot)
                    if (chord.slotFlags[slot]) {
                        EXPECT_TRUE(keyboard.count(chord.slotKeys[slot])) << chord.slotKeys[slot];
                        flaggedKeys.insert(chord.slotKeys[slot]);
                    }
                std::multiset<std::string> listed;
                std::string rest = chord.keyList;
                // Takes the pieces off the front up to each comma. From "ais,h,c'" it stores ais
                // and h and leaves c' in `rest`, which the line after the loop adds.
                for (std::size_t at; (at = rest.find(',')) != std::string::npos;
                     rest.erase(0, at + 1))
                    listed.insert(rest.substr(0, at));
                listed.insert(rest);
                // Compares the keys without regard to order, since the list follows the chart and
                // the flags follow the slots.
                EXPECT_EQ(listed, flaggedKeys) << chord.keyList;
                // A set drops repeats, so equal sizes mean that no key is named twice.
                EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(),
                          listed.size());
            }
}

}  // namespace
}  // namespace melvora

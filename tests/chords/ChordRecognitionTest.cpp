/*
 * Checks that held MIDI notes are recognised as the right chord, by giving RecognizeChord notes
 * whose answer is known beforehand. One test goes in a circle: a selection is resolved to its
 * keys, the keys become notes, and what is recognised from them is resolved again and must show
 * the same texts. The table-driven tests build full chords from intervals or list fixed sets of
 * notes. The rest cover the tie rule, the key shapes of the built-in table and the key positions.
 * Tests that need the chord table share one constant copy, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "chords/ChordRecognition.h"

namespace melvora {
namespace {

// Loaded on the first call and kept until the program ends, so the reference stays valid and the
// nested loops below do not load the table again for each combination.
const ChordTable& Table() {
    static const ChordTable table = LoadChordTable();
    return table;
}

// The picture's keys from c to e' and the names of the twelve pitch classes, written out here so
// the expectations do not come from the code under test.
const std::array<std::string, 17> KeyNames = {"c",   "cis",  "d",   "dis",  "e",   "f",
                                              "fis", "g",    "gis", "a",    "ais", "h",
                                              "c'",  "cis'", "d'",  "dis'", "e'"};
// Indexed by semitones above c. These lower-case names only label the failure traces; the expected
// symbols come from ChordNames.
const std::array<std::string, 12> NoteNames = {"c",   "cis", "d",   "dis", "e",   "f",
                                               "fis", "g",   "gis", "a",   "ais", "h"};
// Same index as NoteNames: root 10 with the suffix "m7" gives the expected symbol "Aism7".
const std::array<std::string, 12> ChordNames = {"C",   "Cis", "D",   "Dis", "E",   "F",
                                                "Fis", "G",   "Gis", "A",   "Ais", "H"};
// Indexed by the family's value, so the order here must follow Yamaha to Honer.
const char* const FamilyNames[] = {"Yamaha", "Casio", "Roland", "Honer"};

// The tables below fill this by position, so the field order matters: {0, 1, 0} ticks the seventh
// alone.
struct Ticks {
    bool minor, seventh, majorSeventh;
};

// Turns a comma-separated key list into sorted indices into KeyNames: "dis,e" becomes {3, 4}. A
// name that is not in the picture fails the test and is entered as 17, one past the last key; an
// empty list counts as one empty name and fails the same way.
std::vector<int> PositionsOf(const std::string& keyList) {
    std::vector<int> positions;
    std::size_t start = 0;
    while (start <= keyList.size()) {
        // After the last comma find() returns npos, which min() cuts to the length; start then
        // becomes the length plus one and the loop ends.
        std::size_t end = std::min(keyList.find(',', start), keyList.size());
        const std::string name = keyList.substr(start, end - start);
        const auto it = std::find(KeyNames.begin(), KeyNames.end(), name);
        EXPECT_NE(it, KeyNames.end()) << name;
        positions.push_back(static_cast<int>(it - KeyNames.begin()));
        start = end + 1;
    }
    // A key list follows the chart's order, which need not be the pitch order, so both sides are
    // sorted before they are compared.
    std::sort(positions.begin(), positions.end());
    return positions;
}

ResolvedChord ResolveSelection(int family, int root, Ticks t) {
    ChordSelection s{family, root, t.minor, t.seventh, t.majorSeventh};
    ResolvedChord chord;
    ResolveChord(s, Table(), chord);
    return chord;
}

// Takes the way back from recognition to the shown texts, as if the recognised root and ticks had
// been chosen by hand.
ResolvedChord ResolveRecognised(int family, const Recognition& r) {
    return ResolveSelection(family, r.rootColumn, {r.minor, r.seventh, r.majorSeventh});
}

std::string Ticked(Ticks t) {
    return "m" + std::to_string(t.minor) + " 7th" + std::to_string(t.seventh) + " maj7" +
           std::to_string(t.majorSeventh);
}

// Every selection the boxes allow: the first four for all families, maj7 for Roland alone.
const Ticks BoxTicks[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}};

TEST(ChordRecognition, EverySelectionPlayedAsItsKeysIsThatSelection) {
    const int shifts[] = {-24, 0, 12, 36};
    for (int family = Yamaha; family <= Honer; ++family) {
        for (int root = 1; root <= 17; ++root) {
            // Each selection is tried at four heights; the shifts are whole octaves, since any
            // other shift would change the root.
            for (const Ticks& t : BoxTicks) {
                if (t.majorSeventh && family != Roland) continue;
                const ResolvedChord shown = ResolveSelection(family, root, t);
                const std::vector<int> lit = PositionsOf(shown.keyList);
                for (int shift : shifts) {
                    SCOPED_TRACE(std::string(FamilyNames[family]) + " root " +
                                 std::to_string(root) + " " + Ticked(t) + " shift " +
                                 std::to_string(shift));
                    std::vector<int> notes;
                    // Position 0, the picture's c, is note 36 when unshifted. With positions 0 to
                    // 16 and shifts from -24 to 36, the notes run from 12 to 88 and stay inside
                    // the MIDI range.
                    for (int p : lit) notes.push_back(36 + p + shift);
                    const Recognition r = RecognizeChord(Table(), family, notes);
                    // Ends the whole test at the first wrong kind, as the root and ticks checked
                    // next would mean nothing.
                    ASSERT_EQ(r.kind, RecognitionKind::Fingering);
                    // Roots 13 to 17 are the upper octave and come back as columns 1 to 5: root 17
                    // gives 16 % 12 + 1 = 5.
                    EXPECT_EQ(r.rootColumn, (root - 1) % 12 + 1);
                    EXPECT_EQ(r.minor, t.minor);
                    EXPECT_EQ(r.seventh, t.seventh);
                    EXPECT_EQ(r.majorSeventh, t.majorSeventh);

                    const ResolvedChord again = ResolveRecognised(family, r);
                    EXPECT_EQ(again.titleText, shown.titleText);
                    EXPECT_EQ(again.keysText, shown.keysText);
                    EXPECT_EQ(again.qualityLabel, shown.qualityLabel);
                    EXPECT_EQ(r.symbol, shown.chordName + shown.suffix);
                    // The same keys light up; a root clicked in the upper octave that the family
                    // keeps there shows the same fingering one octave lower.
                    std::vector<int> relit = PositionsOf(again.keyList);
                    // Moves the keys only if they differ. Roland's maj7 on root 17 already lights
                    // dis,e at positions 3 and 4, just as root 5 does, so adding 12 there would
                    // break the match.
                    if (root > 12 && relit != lit)
                        for (int& p : relit) p += 12;
                    EXPECT_EQ(relit, lit);
                }
            }
        }
    }
}

// The qualities a played full chord can have, with what each family makes of it.
struct QualityCase {
    const char* name;
    // Semitones above the root, in rising order; inversion n lifts the first n of them by an
    // octave.
    std::vector<int> intervals;
    Ticks ticks;
    // Follows the root's name directly, so " maj7" brings its own space. The degree sign is the
    // single Latin-1 byte 0xB0, not UTF-8.
    const char* suffix;
    const char* word;
    // Decides which outcome is expected: FullChord where true, LackingQuality where false.
    std::array<bool, 4> offeredBy;  // Yamaha, Casio, Roland, Honer
};

// GoogleTest finds this by argument lookup and prints the case's name in its reports instead of
// the struct's raw bytes.
void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << c.name;
}

// The ticks {1, 1, 0} appear twice on purpose: minor with seventh means m7 for three families but
// the diminished chord for Honer, so offeredBy must keep those two rows apart.
const QualityCase Qualities[] = {
    {"Dur", {0, 4, 7}, {0, 0, 0}, "", "Dur", {true, true, true, true}},
    {"Moll", {0, 3, 7}, {1, 0, 0}, "m", "Moll", {true, true, true, true}},
    {"Sept", {0, 4, 7, 10}, {0, 1, 0}, "7", "Sept.", {true, true, true, true}},
    {"Moll7", {0, 3, 7, 10}, {1, 1, 0}, "m7", "Moll7", {true, true, true, false}},
    {"Maj7", {0, 4, 7, 11}, {0, 0, 1}, " maj7", "Maj7", {false, false, true, false}},
    {"Vermindert", {0, 3, 6}, {1, 1, 0}, "m\xB0", "Moll\xB0", {false, false, false, true}},
};

class FullChordTest : public ::testing::TestWithParam<QualityCase> {};

TEST_P(FullChordTest, EveryRootInversionAndOctaveInEveryFamily) {
    const QualityCase& q = GetParam();
    // The highest note built from these is 84 + 11 + 7 + 12 = 114, still below the MIDI limit of
    // 127.
    const int bassOctaves[] = {12, 36, 60, 84};
    for (int family = Yamaha; family <= Honer; ++family) {
        for (int root = 0; root < 12; ++root) {
            for (std::size_t inversion = 0; inversion < q.intervals.size(); ++inversion) {
                for (int bass : bassOctaves) {
                    SCOPED_TRACE(std::string(FamilyNames[family]) + " " + NoteNames[root] +
                                 " inversion " + std::to_string(inversion) + " from " +
                                 std::to_string(bass));
                    std::vector<int> notes;
                    // C7 in its first inversion from 60 gives 72, 64, 67, 70: the notes are handed
                    // over unsorted, so recognition may not rely on their order.
                    for (std::size_t i = 0; i < q.intervals.size(); ++i)
                        notes.push_back(bass + root + q.intervals[i] + (i < inversion ? 12 : 0));
                    const Recognition r = RecognizeChord(Table(), family, notes);
                    const std::string symbol = ChordNames[root] + q.suffix;
                    EXPECT_EQ(r.rootColumn, root + 1);
                    EXPECT_EQ(r.symbol, symbol);
                    EXPECT_EQ(r.quality, q.word);
                    // A quality the family lacks is still named with root, symbol and word, but no
                    // box is ticked. There is then no selection to resolve, hence the early
                    // continue.
                    if (!q.offeredBy[family]) {
                        EXPECT_EQ(r.kind, RecognitionKind::LackingQuality);
                        EXPECT_EQ(r.minor + r.seventh + r.majorSeventh, 0);
                        continue;
                    }
                    ASSERT_EQ(r.kind, RecognitionKind::FullChord);
                    EXPECT_EQ(r.minor, q.ticks.minor);
                    EXPECT_EQ(r.seventh, q.ticks.seventh);
                    EXPECT_EQ(r.majorSeventh, q.ticks.majorSeventh);
                    const ResolvedChord shown = ResolveRecognised(family, r);
                    EXPECT_EQ(shown.titleText, "QTB-Akkord\r" + symbol);
                    EXPECT_EQ(shown.qualityLabel, q.word);
                }
            }
        }
    }
}

// The generator's result becomes part of the test's name, so each case name must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Qualities, FullChordTest, ::testing::ValuesIn(Qualities),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets of held notes with a fixed expected outcome.
struct HeldCase {
    const char* name;
    int family;
    std::vector<int> notes;
    RecognitionKind kind;
    // Otherwise the pitch class plus one: note 127 gives 127 % 12 = 7, so column 8, G.
    int rootColumn;  // 0 when no chord
    const char* symbol;
    // Pitch names from the lowest note up, each once: {76, 60, 67, 72, 61} reads "c,cis,g,e", the
    // second c at 72 being dropped.
    const char* heldNames;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows mark the border between the kinds. A fingering must match in its distances, not just
// its names: {120, 123} is Roland's Cm, while {51, 60} has the same two names the other way up and
// is no chord. An identical note held twice counts once, but the same name an octave higher is a
// further key and spoils a fingering.
const HeldCase HeldCases[] = {
    // Beyond the picture and at the ends of the MIDI range.
    {"CasioMinorSeventhAtTheBottom",
     Casio,
     {0, 2, 4, 5},
     RecognitionKind::Fingering,
     1,
     "Cm7",
     "c,d,e,f"},
    {"RolandMinorAtTheTop", Roland, {120, 123}, RecognitionKind::Fingering, 1, "Cm", "c,dis"},
    {"SingleHighestNote", Yamaha, {127}, RecognitionKind::Fingering, 8, "G", "g"},
    {"MajorOverSevenOctaves", Yamaha, {0, 64, 127}, RecognitionKind::FullChord, 1, "C", "c,e,g"},
    {"MinorSpreadWide", Honer, {33, 76, 108}, RecognitionKind::FullChord, 10, "Am", "a,e,c"},
    // Doublings: a full chord may double any note; a fingering is its keys and nothing else.
    {"MajorWithDoubledRootAndFifth",
     Casio,
     {36, 48, 52, 55, 60, 67, 72},
     RecognitionKind::FullChord,
     1,
     "C",
     "c,e,g"},
    {"SeventhWithDoubledThird",
     Roland,
     {43, 47, 50, 53, 59, 71},
     RecognitionKind::FullChord,
     8,
     "G7",
     "g,h,d,f"},
    {"SameNoteTwice", Yamaha, {62, 62}, RecognitionKind::Fingering, 3, "D", "d"},
    {"FingeringWithAnOctaveAdded", Casio, {60, 62, 72}, RecognitionKind::NoChord, 0, "", "c,d"},
    {"RootInTwoOctaves", Yamaha, {48, 60}, RecognitionKind::NoChord, 0, "", "c"},
    // Full chords of a quality the family lacks.
    {"MajorSeventhOnYamaha",
     Yamaha,
     {60, 64, 67, 71},
     RecognitionKind::LackingQuality,
     1,
     "C maj7",
     "c,e,g,h"},
    {"DiminishedOnCasio",
     Casio,
     {62, 65, 68},
     RecognitionKind::LackingQuality,
     3,
     "Dm\xB0",
     "d,f,gis"},
    {"DiminishedOnRoland",
     Roland,
     {71, 74, 77},
     RecognitionKind::LackingQuality,
     12,
     "Hm\xB0",
     "h,d,f"},
    {"MinorSeventhOnHoner",
     Honer,
     {57, 60, 64, 67},
     RecognitionKind::LackingQuality,
     10,
     "Am7",
     "a,c,e,g"},
    {"MajorSeventhOnHoner",
     Honer,
     {53, 57, 60, 64},
     RecognitionKind::LackingQuality,
     6,
     "F maj7",
     "f,a,c,e"},
    // No chord at all.
    {"Nothing", Yamaha, {}, RecognitionKind::NoChord, 0, "", ""},
    {"FifthOnly", Roland, {60, 67}, RecognitionKind::NoChord, 0, "", "c,g"},
    {"Suspended", Yamaha, {60, 65, 67}, RecognitionKind::NoChord, 0, "", "c,f,g"},
    {"Augmented", Casio, {60, 64, 68}, RecognitionKind::NoChord, 0, "", "c,e,gis"},
    {"DiminishedSeventh", Honer, {60, 63, 66, 69}, RecognitionKind::NoChord, 0, "", "c,dis,fis,a"},
    {"Cluster", Roland, {60, 61, 62, 63, 64}, RecognitionKind::NoChord, 0, "", "c,cis,d,dis,e"},
    {"MajorWithAddedNinth", Casio, {60, 62, 64, 67}, RecognitionKind::NoChord, 0, "", "c,d,e,g"},
    {"InvertedRolandMinorFingering", Roland, {51, 60}, RecognitionKind::NoChord, 0, "", "dis,c"},
    {"NamesInPlayedOrderEachOnce",
     Yamaha,
     {76, 60, 67, 72, 61},
     RecognitionKind::NoChord,
     0,
     "",
     "c,cis,g,e"},
};

class HeldNotesTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldNotesTest, IsRecognisedAsListed) {
    const HeldCase& c = GetParam();
    const Recognition r = RecognizeChord(Table(), c.family, c.notes);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.rootColumn, c.rootColumn);
    EXPECT_EQ(r.symbol, c.symbol);
    EXPECT_EQ(r.heldNames, c.heldNames);
    // The ticks are checked here only for the kinds that must leave them all off; for the other
    // kinds the tests above compare them one by one.
    if (c.kind == RecognitionKind::NoChord || c.kind == RecognitionKind::LackingQuality) {
        EXPECT_EQ(r.minor + r.seventh + r.majorSeventh, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldNotesTest, ::testing::ValuesIn(HeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where two selections light the same keys moved by octaves, the lower root column wins, then the
// fewer ticks.
struct TieCase {
    const char* name;
    // Each entry is family, root column, minor, seventh, maj7.
    std::vector<ChordSelection> ties;
    int winner;  // index into ties
};

void PrintTo(const TieCase& c, std::ostream* os) {
    *os << c.name;
}

// The root is compared before the ticks: column 2 with two ticks beats column 4 with none. With
// the same root and one tick each, the candidate listed first is kept.
const TieCase TieCases[] = {
    {"LowerOctaveOfTheSameRoot", {{Yamaha, 13, 0, 0, 0}, {Yamaha, 1, 0, 0, 0}}, 1},
    {"FewerTicksAtTheSameRoot", {{Roland, 5, 1, 1, 0}, {Roland, 5, 0, 1, 0}}, 1},
    {"RootBeforeTicks", {{Casio, 4, 0, 0, 0}, {Casio, 2, 1, 1, 0}}, 1},
    {"FirstOfEqualRank", {{Honer, 7, 0, 1, 0}, {Honer, 7, 1, 0, 0}}, 0},
    {"Alone", {{Casio, 9, 1, 0, 0}}, 0},
};

class TieTest : public ::testing::TestWithParam<TieCase> {};

TEST_P(TieTest, PreferredFingeringWins) {
    const TieCase& c = GetParam();
    std::vector<FingeringCandidate> candidates;
    // All candidates get the same single position, so only their selections can decide the winner.
    for (const ChordSelection& s : c.ties) candidates.push_back({s, {0}});
    std::vector<const FingeringCandidate*> pointers;
    // The pointers are taken once the vector is full; a later push_back could move the candidates
    // and leave them dangling.
    for (const FingeringCandidate& f : candidates) pointers.push_back(&f);
    // Compares addresses, so the answer must be the very candidate passed in, not an equal copy.
    EXPECT_EQ(PreferredFingering(pointers), &candidates[c.winner]);
}

INSTANTIATE_TEST_SUITE_P(Ties, TieTest, ::testing::ValuesIn(TieCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty list has no winner and gives null, so the result needs a check before it is used.
TEST(ChordRecognition, NoTieToBreak) {
    EXPECT_EQ(PreferredFingering({}), nullptr);
}

// In the built-in table, selections that light the same shape of keys are the same chord an
// octave apart: the tie rule only ever chooses between the two octaves of one root.
TEST(ChordRecognition, SameShapeMeansSameRootPitchAndTicks) {
    // Compares every ordered pair within a family, each selection with itself included. Should a
    // table change make two different chords share a shape, this fails, because the tie rule would
    // then silently pick one of them.
    for (int family = Yamaha; family <= Honer; ++family) {
        SCOPED_TRACE(FamilyNames[family]);
        const std::vector<FingeringCandidate> all = FamilySelections(Table(), family);
        for (const FingeringCandidate& a : all) {
            for (const FingeringCandidate& b : all) {
                if (a.positions.size() != b.positions.size()) continue;
                // The first keys set the distance that all the others must repeat, so a candidate
                // needs at least one position. {0, 2} and {12, 14} differ by 12 throughout and are
                // the same shape; {0, 2} and {12, 15} are not.
                const int shift = b.positions[0] - a.positions[0];
                bool same = shift % 12 == 0;
                for (std::size_t i = 0; same && i < a.positions.size(); ++i)
                    same = b.positions[i] - a.positions[i] == shift;
                if (!same) continue;
                // Root columns an octave apart leave the same remainder: 1 and 13 both give 1.
                EXPECT_EQ(a.selection.rootIndex % 12, b.selection.rootIndex % 12);
                EXPECT_EQ(a.selection.minor, b.selection.minor);
                EXPECT_EQ(a.selection.seventh, b.selection.seventh);
                EXPECT_EQ(a.selection.majorSeventh, b.selection.majorSeventh);
            }
        }
    }
}

// The 17 names map to 0 to 16. The next key up, f', lies outside the picture and gives -1, as does
// an empty name, so -1 must be ruled out before the result is used as an index.
TEST(ChordRecognition, KeyPositionsFollowThePicture) {
    for (int p = 0; p < 17; ++p) EXPECT_EQ(KeyPosition(Table(), KeyNames[p]), p);
    EXPECT_EQ(KeyPosition(Table(), "f'"), -1);
    EXPECT_EQ(KeyPosition(Table(), ""), -1);
}

}  // namespace
}  // namespace melvora

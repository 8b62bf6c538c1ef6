/*
 * Follows a highlight from a key name to the pictures on the keyboard. ResetKeyPictures puts the
 * normal picture in every place of a PictureChoices, HighlightKey replaces those of one key, and
 * RefreshKeyboard shows the result for the flagged slots of a resolved chord. A refresh also uses
 * the slots up, so the chord must be filled again before the next one can highlight anything.
 * KeyboardOnFake supplies the toolkit, choices and font, and its Shown result is compared with the
 * normal pictures plus the expected changes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "KeyboardTesting.h"

namespace melvora {
namespace {

using testing::KeyboardOnFake;
using testing::kNormalPictures;

// What highlighting a key name sets: part id -> picture.
using Changes = std::map<int, int>;

struct HighlightCase {
    const char* name;
    Changes set;
};

// A white key has two parts: the lower takes 116, the upper 117, 118 or 119 according to its
// shape. A black key is one part and takes 115.
const HighlightCase kHighlights[] = {
    {"c", {{1, 116}, {2, 117}}},    {"cis", {{3, 115}}},
    {"d", {{4, 116}, {5, 118}}},    {"dis", {{6, 115}}},
    {"e", {{7, 116}, {8, 119}}},    {"f", {{9, 116}, {10, 117}}},
    {"fis", {{11, 115}}},           {"g", {{12, 116}, {13, 118}}},
    {"gis", {{14, 115}}},           {"a", {{15, 116}, {16, 118}}},
    {"ais", {{17, 115}}},           {"h", {{18, 116}, {19, 119}}},
    {"c'", {{20, 116}, {21, 117}}}, {"cis'", {{22, 115}}},
    {"d'", {{23, 116}, {24, 118}}}, {"dis'", {{25, 115}}},
    {"e'", {{26, 116}, {27, 119}}},
};

// The normal pictures with `changes` applied.
PictureChoices Expected(const Changes& changes) {
    PictureChoices expected = kNormalPictures;
    // Part ids start at 1 and the array at 0, so part 27 is found at index 26.
    for (const auto& [id, picture] : changes) expected[id - 1] = picture;
    return expected;
}

TEST(ResetKeyPictures, GivesEveryPartItsNormalPicture) {
    PictureChoices choices;
    // No part has 116 as its normal picture, so a part that the reset skipped would stand out.
    choices.fill(116);
    ResetKeyPictures(choices);
    EXPECT_EQ(choices, kNormalPictures);
}

TEST(HighlightKey, SetsOnlyThePartsOfTheNamedKey) {
    for (const HighlightCase& c : kHighlights) {
        SCOPED_TRACE(c.name);
        // Highlights add up, so each case needs choices of its own that start from the normal
        // pictures.
        PictureChoices choices;
        ResetKeyPictures(choices);
        HighlightKey(choices, c.name);
        EXPECT_EQ(choices, Expected(c.set));
    }
}

TEST(HighlightKey, NamesOtherThanTheSeventeenKeysChangeNothing) {
    // Names must match exactly: a capital letter or a trailing blank is enough to miss. The list
    // also holds notes above the last key, e', and the label texts h/B and des, which are not key
    // names.
    for (const char* name : {"f'", "fis'", "g'", "a'", "", "C", "Cis", "c ", "h/B", "des"}) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        PictureChoices choices;
        ResetKeyPictures(choices);
        HighlightKey(choices, name);
        EXPECT_EQ(choices, kNormalPictures);
    }
}

TEST(HighlightKey, AddsToEarlierHighlightsAndNeverSwitchesBack) {
    PictureChoices choices;
    ResetKeyPictures(choices);
    HighlightKey(choices, "cis");
    HighlightKey(choices, "d");
    // Naming cis again would undo its highlight if the function toggled pictures instead of
    // setting them.
    HighlightKey(choices, "cis");
    // An unknown name must also leave highlights that are already set alone, not just the normal
    // pictures.
    HighlightKey(choices, "f'");
    EXPECT_EQ(choices, Expected({{3, 115}, {4, 116}, {5, 118}}));
}

// A resolution's slots: key name and flag of slots 1..4.
ResolvedChord Slots(std::array<std::string, 4> keys, std::array<bool, 4> flags) {
    ResolvedChord chord;
    chord.slotKeys = keys;
    chord.slotFlags = flags;
    return chord;
}

// The chord is the input, and shown lists the parts expected to differ from their normal picture.
struct RefreshCase {
    const char* what;
    ResolvedChord chord;
    Changes shown;
};

TEST(RefreshKeyboard, ShowsTheFlaggedSlotsHighlighted) {
    // A slot counts only if its flag is set and its name is a key on this keyboard. In the first
    // case d is named but not flagged, so parts 4 and 5 stay normal; in the third f' is flagged
    // but has no part, and the slots after it are still shown.
    const RefreshCase cases[] = {
        {"E minor: e and dis flagged, d not",
         Slots({"e", "d", "dis", ""}, {1, 0, 1, 0}),
         {{6, 115}, {7, 116}, {8, 119}}},
        {"a name without its flag",
         Slots({"c", "dis", "", ""}, {1, 0, 0, 0}),
         {{1, 116}, {2, 117}}},
        {"a key beyond the keyboard",
         Slots({"f'", "a", "c'", ""}, {1, 1, 1, 0}),
         {{15, 116}, {16, 118}, {20, 116}, {21, 117}}},
        {"four keys",
         Slots({"g", "ais", "d'", "e'"}, {1, 1, 1, 1}),
         {{12, 116}, {13, 118}, {17, 115}, {23, 116}, {24, 118}, {26, 116}, {27, 119}}},
        {"nothing flagged", Slots({"c", "e", "g", ""}, {0, 0, 0, 0}), {}},
    };
    // Copied because RefreshKeyboard changes the chord it is given, while the table is const.
    for (RefreshCase c : cases) {
        SCOPED_TRACE(c.what);
        // A new keyboard for each case keeps the pictures of the case before out of the result.
        KeyboardOnFake kb;
        RefreshKeyboard(kb.toolkit, kb.choices, c.chord, kb.labelFont);
        EXPECT_EQ(kb.Shown(), Expected(c.shown));
    }
}

TEST(RefreshKeyboard, TwoSlotsWithOneNameShowTheSameAsOneSlot) {
    KeyboardOnFake twice, once;
    ResolvedChord both = Slots({"e", "", "e", ""}, {1, 0, 1, 0});
    ResolvedChord single = Slots({"e", "", "", ""}, {1, 0, 0, 0});
    RefreshKeyboard(twice.toolkit, twice.choices, both, twice.labelFont);
    RefreshKeyboard(once.toolkit, once.choices, single, once.labelFont);
    EXPECT_EQ(twice.Shown(), once.Shown());
    // Two keyboards that were wrong in the same way would still be equal, so the expected parts
    // are checked as well.
    EXPECT_EQ(twice.Shown(), Expected({{7, 116}, {8, 119}}));
}

TEST(RefreshKeyboard, EmptiesTheSlotsAndClearsTheFlags) {
    KeyboardOnFake kb;
    ResolvedChord chord = Slots({"ais", "h", "c", "cis'"}, {1, 1, 1, 1});
    // The key list is set to show that a refresh empties the slots without touching the chord's
    // other text.
    chord.keyList = "ais,h,c";
    RefreshKeyboard(kb.toolkit, kb.choices, chord, kb.labelFont);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(chord.slotKeys[slot], "") << "slot " << slot + 1;
        EXPECT_EQ(chord.slotFlags[slot], 0) << "slot " << slot + 1;
    }
    EXPECT_EQ(chord.keyList, "ais,h,c");
}

TEST(RefreshKeyboard, ASecondRefreshWithoutResolutionShowsNothingHighlighted) {
    KeyboardOnFake kb;
    ResolvedChord chord = Slots({"dis", "g", "ais", ""}, {1, 1, 1, 0});
    RefreshKeyboard(kb.toolkit, kb.choices, chord, kb.labelFont);
    // Proves that the highlights were there at first; otherwise the final check would also pass if
    // nothing had ever been highlighted.
    ASSERT_EQ(kb.Shown(), Expected({{6, 115}, {12, 116}, {13, 118}, {17, 115}}));
    // The same chord is passed again, now with empty slots, and the keyboard must return to its
    // normal pictures.
    RefreshKeyboard(kb.toolkit, kb.choices, chord, kb.labelFont);
    EXPECT_EQ(kb.Shown(), kNormalPictures);
}

TEST(RefreshKeyboard, CreatesAllKeyPartsInIdOrderThenTheLabels) {
    KeyboardOnFake kb;
    ResolvedChord chord = Slots({"c", "", "", ""}, {1, 0, 0, 0});
    RefreshKeyboard(kb.toolkit, kb.choices, chord, kb.labelFont);
    std::vector<std::string> log;
    // Keeps the creation calls, whose text starts with Create, and drops whatever else the toolkit
    // recorded. Searching backwards from position 0 can match only at the start.
    for (const std::string& call : kb.toolkit.Log())
        if (call.rfind("Create", 0) == 0) log.push_back(call);
    // More than 27 entries are needed because the first label is read at index 27, right after the
    // key parts.
    ASSERT_GT(log.size(), 27u);
    for (int id = 1; id <= 27; ++id) {
        EXPECT_EQ(log[id - 1], "CreatePictureControl " + std::to_string(id));
    }
    EXPECT_EQ(log[27], "CreateTextField 42");
    // The generation rises from 1 to 2 with the second refresh, which shows that the parts are
    // created anew each time and not merely given other pictures. Anything attached to a control
    // is therefore not to be relied on after a refresh.
    for (int id = 1; id <= 27; ++id) EXPECT_EQ(kb.toolkit.At(id).generation, 1) << id;
    RefreshKeyboard(kb.toolkit, kb.choices, chord, kb.labelFont);
    for (int id = 1; id <= 27; ++id) EXPECT_EQ(kb.toolkit.At(id).generation, 2) << id;
}

}  // namespace
}  // namespace melvora

namespace melvora {
namespace {

TEST(RefreshKeyboard, EveryKeyPartHasItsSpokenName) {
    KeyboardOnFake kb;
    ResolvedChord chord = Slots({"e", "", "dis", ""}, {1, 0, 1, 0});
    RefreshKeyboard(kb.toolkit, kb.choices, chord, kb.labelFont);
    // Both parts of a white key carry the same name, so parts 7 and 8 both announce e as a key to
    // press. The byte FC is ü in Latin-1. The text is split after it because a hex escape takes in
    // every hex digit that follows, and the c of the next letters is one.
    const std::pair<int, const char*> names[] = {{1, "Taste c"},
                                                 {2, "Taste c"},
                                                 {3, "Taste cis"},
                                                 {6,
                                                  "Taste dis, dr\xFC"
                                                  "cken"},
                                                 {7,
                                                  "Taste e, dr\xFC"
                                                  "cken"},
                                                 {8,
                                                  "Taste e, dr\xFC"
                                                  "cken"},
                                                 {9, "Taste f"},
                                                 {20, "Taste c'"},
                                                 {25, "Taste dis'"},
                                                 {27, "Taste e'"}};
    for (const auto& [id, name] : names) EXPECT_EQ(kb.toolkit.At(id).accessibleName, name) << id;
    RefreshKeyboard(kb.toolkit, kb.choices, chord, kb.labelFont);  // slots were emptied
    // The addition for a highlighted key must vanish again together with its picture.
    EXPECT_EQ(kb.toolkit.At(7).accessibleName, "Taste e");
}

}  // namespace
}  // namespace melvora

// Every quality spelling the reader knows, on every family, at every root spelling: the keys
// are the window's own resolution of the choice the rule table names for that family.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chords/ChordResolution.h"
#include "chords/Latin1.h"
#include "chords/Qualities.h"
#include "song/Song.h"

namespace melvora::song {
namespace {

// The rule table: what each family plays for a symbol, by the quality field's word
// (YAMAHA, CASIO, Roland, Honer), and whether that is the symbol exactly.
struct Rule {
    std::vector<std::string> spellings;
    // Indexed by the family's number, so the order of the four words must follow the values from
    // Yamaha to Honer. WindowChord compares each word with qualityLabel byte for byte.
    std::string played[4];
    // 1 means that the reading must give no reason, 0 that it must give one.
    bool exact[4];
};

// The degree sign is a single Latin-1 byte here, as in the resolved chord's texts; the spellings
// in the table are typed text and hold it in UTF-8.
const char* const Dim = "Moll\xB0";

// Read a row by family: "m7" plays Moll7 on the first three and counts as exact there, while Honer
// plays plain Moll, so its 0 asks for a reason.
const std::vector<Rule> Rules = {
    {{
         "",
     },
     {"Dur", "Dur", "Dur", "Dur"},
     {1, 1, 1, 1}},
    {{"m", "-", "min", "mi"}, {"Moll", "Moll", "Moll", "Moll"}, {1, 1, 1, 1}},
    {{"7"}, {"Sept.", "Sept.", "Sept.", "Sept."}, {1, 1, 1, 1}},
    {{"m7", "-7", "min7", "mi7"}, {"Moll7", "Moll7", "Moll7", "Moll"}, {1, 1, 1, 0}},
    {{"maj7", "Maj7", "j7", "M7", "\u0394", "\u03947", "\u2206"},
     {"Dur", "Dur", "Maj7", "Dur"},
     {0, 0, 1, 0}},
    {{"\u00B0", "dim", "m\u00B0"}, {"Moll", "Moll", "Moll", Dim}, {0, 0, 0, 1}},
    {{"m7b5", "-7b5", "\u00F8", "\u00F87"}, {"Moll7", "Moll7", "Moll7", Dim}, {0, 0, 0, 0}},
    {{"\u00B07", "dim7"}, {"Moll", "Moll", "Moll", Dim}, {0, 0, 0, 0}},
    {{"6", "6/9", "69"}, {"Dur", "Dur", "Dur", "Dur"}, {0, 0, 0, 0}},
    {{"m6", "-6"}, {"Moll", "Moll", "Moll", "Moll"}, {0, 0, 0, 0}},
    {{"sus2", "sus4", "sus", "add9", "+", "aug", "5"}, {"Dur", "Dur", "Dur", "Dur"}, {0, 0, 0, 0}},
    {{"9", "11", "13", "7sus4", "7sus"}, {"Sept.", "Sept.", "Sept.", "Sept."}, {0, 0, 0, 0}},
    {{"m9", "m11", "-9"}, {"Moll7", "Moll7", "Moll7", "Moll"}, {0, 0, 0, 0}},
    {{"maj9", "j9"}, {"Dur", "Dur", "Maj7", "Dur"}, {0, 0, 0, 0}},
};

struct RootSpelling {
    const char* text;
    // Semitones above C, 0 to 11; WindowChord adds 1 because the root keys count from 1.
    int pitch;
};

const RootSpelling Roots[] = {
    {"C", 0},  {"c", 0},    {"Cis", 1}, {"C#", 1},  {"C\u266F", 1},  {"cis", 1}, {"Des", 1},
    {"Db", 1}, {"D", 2},    {"Dis", 3}, {"D#", 3},  {"Es", 3},       {"Eb", 3},  {"E\u266D", 3},
    {"es", 3}, {"E", 4},    {"F", 5},   {"Fis", 6}, {"F#", 6},       {"fis", 6}, {"Ges", 6},
    {"Gb", 6}, {"G", 7},    {"Gis", 8}, {"G#", 8},  {"As", 8},       {"Ab", 8},  {"A", 9},
    {"a", 9},  {"Ais", 10}, {"A#", 10}, {"Bb", 10}, {"B\u266D", 10}, {"H", 11},  {"h", 11},
};

// The window's chord after a click on `root`'s key with the ticks that give `word` on
// `family`, searched among the tick choices the boxes allow.
ResolvedChord WindowChord(int family, int pitch, const std::string& word) {
    const ChordTable table = LoadChordTable();
    for (const Ticks& t : TickChoices()) {
        // A new chord for each try, so that nothing of a choice that did not match is carried into
        // the next.
        ResolvedChord chord;
        ResolveChord({family, pitch + 1, t.minor, t.seventh, t.majorSeventh}, table, chord);
        if (chord.qualityLabel == word) return chord;
    }
    // ADD_FAILURE marks the test as failed but lets it go on, so an empty chord is returned for
    // the caller to compare.
    ADD_FAILURE() << "family " << family << " has no " << word;
    return {};
}

TEST(MappingTable, EveryQualityOnEveryFamilyAtEveryRoot) {
    const ChordTable table = LoadChordTable();
    int cases = 0;
    for (int family = Yamaha; family <= Honer; ++family) {
        for (const Rule& rule : Rules) {
            for (const RootSpelling& root : Roots) {
                // The wanted chord depends on family, rule and pitch but not on the spelling, so
                // it is resolved once and serves all spellings of the rule.
                const ResolvedChord want = WindowChord(family, root.pitch, rule.played[family]);
                const ResolvedChord* expected = &want;
                for (const std::string& spelling : rule.spellings) {
                    // Some joins are ambiguous at first sight: E with "sus4" gives "Esus4", which
                    // also begins with the root Es. The expected pitch is still that of E, and the
                    // same holds for A and As.
                    const std::string typed = root.text + spelling;
                    const Song song = ReadSong(typed, {family, BNaming::German, 0}, table);
                    // Has to stop the test on failure, since steps[0] is read next.
                    ASSERT_EQ(song.steps.size(), 1u) << typed;
                    const MappedChord& got = song.steps[0].mapped;
                    SCOPED_TRACE(typed + " on family " + std::to_string(family));
                    EXPECT_EQ(got.chord.titleText, expected->titleText);
                    EXPECT_EQ(got.chord.keysText, expected->keysText);
                    EXPECT_EQ(got.chord.qualityLabel, expected->qualityLabel);
                    EXPECT_EQ(got.chord.slotFlags, expected->slotFlags);
                    EXPECT_EQ(got.chord.slotKeys, expected->slotKeys);
                    // Checks both directions: an exact chord with a reason fails, and so does a
                    // substitute without one.
                    EXPECT_EQ(got.reason.empty(), rule.exact[family]) << got.reason;
                    ++cases;
                }
            }
        }
    }
    // The count is printed, not checked: 48 spellings at 35 roots on 4 families make 6720.
    std::printf("mapping table: %d cases\n", cases);
}

// The symbol's name and the reason, word for word.
struct Worded {
    int family;
    const char* typed;
    // The whole expected text; "" for a chord that is played as written.
    const char* reason;
};

// "fehlt bei dieser Marke" goes with a quality that another family has, such as Maj7 on Roland;
// "gibt es im Einfinger-Modus nicht" goes with one that no family plays exactly. Flats come back
// as sharps (Bb as Ais), a bass equal to the root gives no reason, and two reasons are joined by a
// semicolon.
const Worded Reasons[] = {
    {Yamaha, "C6", "C6 \u2192 C: 6 gibt es im Einfinger-Modus nicht"},
    {Yamaha, "Fmaj7", "F maj7 \u2192 F: Maj7 fehlt bei dieser Marke"},
    {Roland, "Fmaj7", ""},
    {Casio, "D/Fis", "D/Fis \u2192 D: der Bass fis bleibt weg"},
    {Casio, "D/F#", "D/Fis \u2192 D: der Bass fis bleibt weg"},
    {Casio, "C/C", ""},
    {Honer, "Am7/G", "Am7/G \u2192 Am: Moll7 fehlt bei dieser Marke; der Bass g bleibt weg"},
    {Yamaha, "Bb/D", "Ais/D \u2192 Ais: der Bass d bleibt weg"},
    {Yamaha, "Gsus4", "Gsus4 \u2192 G: sus4 gibt es im Einfinger-Modus nicht"},
    {Casio, "Cdim7", "C\u00B07 \u2192 Cm: \u00B07 gibt es im Einfinger-Modus nicht"},
    {Roland, "Ebm7b5", "Dism7b5 \u2192 Dism7: m7b5 gibt es im Einfinger-Modus nicht"},
    {Honer, "Ebm7b5", "Dism7b5 \u2192 Dism\u00B0: m7b5 gibt es im Einfinger-Modus nicht"},
    {Yamaha, "Hdim", "Hm\u00B0 \u2192 Hm: Moll\u00B0 fehlt bei dieser Marke"},
    {Yamaha, "H9", "H9 \u2192 H7: 9 gibt es im Einfinger-Modus nicht"},
};

TEST(MappingTable, ReasonsInWords) {
    const ChordTable table = LoadChordTable();
    for (const Worded& w : Reasons) {
        const Song song = ReadSong(w.typed, {w.family, BNaming::German, 0}, table);
        ASSERT_EQ(song.steps.size(), 1u) << w.typed;
        EXPECT_EQ(song.steps[0].mapped.reason, w.reason) << w.typed;
    }
}

// The program's own symbols read back as themselves (UTF-8, the space of " maj7" left out).
TEST(MappingTable, TheProgramsOwnSymbolsReadBack) {
    const ChordTable table = LoadChordTable();
    for (const Quality& quality : Qualities()) {
        std::string suffix = Utf8FromLatin1(quality.suffix);
        // " maj7" is typed as "Fismaj7", yet Written must give the space back, so only this copy
        // loses it and the check below uses quality.suffix unchanged.
        if (suffix.starts_with(' ')) suffix.erase(0, 1);
        ChordSymbol symbol;
        ASSERT_TRUE(ReadSymbol("Fis" + suffix, BNaming::German, symbol)) << suffix;
        // Compared in Latin-1, as the suffix is stored. Fis suits the round trip because sharps
        // are written as typed, whereas a flat root would come back under its sharp name.
        EXPECT_EQ(Written(symbol, table), "Fis" + std::string(quality.suffix));
    }
}

}  // namespace
}  // namespace melvora::song

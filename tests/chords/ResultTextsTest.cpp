/*
 * Checks how BuildResultTexts turns a chord record into the texts to show. The function works in
 * place: it reads the chord name, suffix and key list, and writes the title, the keys text and the
 * quality label into the same record. One table covers the usual combinations, and the tests after
 * it pin down the line break, the single-byte degree sign and a label left from an earlier chord.
 */
#include <gtest/gtest.h>

#include <utility>

#include "chords/ChordResolution.h"

namespace melvora {
namespace {

// The name labels the case in failure output, the next three fields are the input and the last
// three the expected texts.
struct TextCase {
    const char* name;
    const char* chordName;
    const char* suffix;
    const char* keyList;
    const char* title;
    const char* keys;
    const char* quality;
};

// Name and suffix are joined with nothing between them, so Fis and 7 give Fis7. The blank in "C
// maj7" therefore has to come from the suffix itself.
const TextCase Cases[] = {
    {"Major", "C", "", "c", "QTB-Akkord\rC", "Taste(n)\rc", "Dur"},
    {"Seventh", "Fis", "7", "e,fis", "QTB-Akkord\rFis7", "Taste(n)\re,fis", "Sept."},
    {"Minor", "A", "m", "a,h", "QTB-Akkord\rAm", "Taste(n)\ra,h", "Moll"},
    {"MinorSeventh", "D", "m7", "c,cis,d", "QTB-Akkord\rDm7", "Taste(n)\rc,cis,d", "Moll7"},
    {"MajorSeventhKeepsItsBlank", "C", " maj7", "h,c'", "QTB-Akkord\rC maj7", "Taste(n)\rh,c",
     "Maj7"},
    {"Diminished", "C", "m\xB0", "ais,h,c'", "QTB-Akkord\rCm\xB0", "Taste(n)\rais,h,c", "Moll\xB0"},
    {"EveryApostropheGoes", "Cis", "7", "h,cis'", "QTB-Akkord\rCis7", "Taste(n)\rh,cis", "Sept."},
    {"UnknownSuffixStaysDur", "C", "M7", "c", "QTB-Akkord\rCM7", "Taste(n)\rc", "Dur"},
    {"CaseCounts", "C", "M", "c", "QTB-Akkord\rCM", "Taste(n)\rc", "Dur"},
};

TEST(ResultTexts, TitleKeysAndQuality) {
    for (const TextCase& c : Cases) {
        SCOPED_TRACE(c.name);
        ResolvedChord chord;
        chord.chordName = c.chordName;
        chord.suffix = c.suffix;
        chord.keyList = c.keyList;
        // With this start value the unknown suffixes would pass even if the label were left
        // untouched; the last test starts from another label to tell the two apart.
        chord.qualityLabel = "Dur";
        BuildResultTexts(chord);
        EXPECT_EQ(chord.titleText, c.title);
        EXPECT_EQ(chord.keysText, c.keys);
        EXPECT_EQ(chord.qualityLabel, c.quality);
        EXPECT_EQ(chord.keyList, c.keyList);  // only the shown text loses its apostrophes
    }
}

TEST(ResultTexts, LineBreakIsALoneCarriageReturn) {
    ResolvedChord chord;
    chord.chordName = "C";
    chord.keyList = "c";
    BuildResultTexts(chord);
    EXPECT_EQ(chord.titleText.find('\n'), std::string::npos);
    // The position equals the heading's length, so the carriage return follows the heading
    // directly.
    EXPECT_EQ(chord.titleText.find('\r'), std::string("QTB-Akkord").size());
    EXPECT_EQ(chord.keysText.find('\n'), std::string::npos);
}

TEST(ResultTexts, DegreeSignIsOneLatin1Byte) {
    ResolvedChord chord;
    chord.suffix = "m\xB0";
    BuildResultTexts(chord);
    // Four letters of Moll plus one byte make 5. In UTF-8 the degree sign would take two bytes and
    // the size would be 6.
    EXPECT_EQ(chord.qualityLabel.size(), 5u);
    // Where plain char is signed, the byte 0xB0 would compare as -80, hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(chord.qualityLabel.back()), 0xB0);
}

TEST(ResultTexts, QualityWordFollowsTheSuffixWhateverTheRecordHeld) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "Dur"}, {"m", "Moll"}, {"7", "Sept."}, {"x", "Dur"}};
    for (const auto& [suffix, quality] : cases) {
        SCOPED_TRACE(suffix);
        ResolvedChord chord;
        chord.qualityLabel = "Moll7";  // left over from an earlier chord
        // The suffix x names no quality, so its case passes only if the stale label is overwritten
        // with Dur.
        chord.suffix = suffix;
        BuildResultTexts(chord);
        EXPECT_EQ(chord.qualityLabel, quality);
    }
}

}  // namespace
}  // namespace melvora

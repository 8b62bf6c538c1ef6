#include "chords/Qualities.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace melvora {
namespace {

// Each quality is found again by its suffix, its word and its id: no two share one.
TEST(Qualities, SuffixWordAndIdEachNameOneQuality) {
    for (const Quality& q : Qualities()) {
        SCOPED_TRACE(std::string(q.word));
        EXPECT_EQ(QualityOfSuffix(q.suffix), &q);
        EXPECT_EQ(QualityOfWord(q.word), &q);
        EXPECT_EQ(&QualityOf(q.id), &q);
    }
}

TEST(Qualities, OtherSpellingsNameNone) {
    for (const char* text : {"M7", "maj7", "dur", "Moll ", "m\xC2\xB0", "Sept"}) {
        EXPECT_EQ(QualityOfSuffix(text), nullptr) << text;
        EXPECT_EQ(QualityOfWord(text), nullptr) << text;
    }
}

// Notes rise from the root, within an octave.
TEST(Qualities, IntervalsRiseFromTheRootWithinAnOctave) {
    for (const Quality& q : Qualities()) {
        SCOPED_TRACE(std::string(q.word));
        const auto notes = q.Intervals();
        ASSERT_GE(notes.size(), 3u);
        EXPECT_EQ(notes[0], 0);
        EXPECT_TRUE(std::is_sorted(notes.begin(), notes.end()));
        EXPECT_EQ(std::adjacent_find(notes.begin(), notes.end()), notes.end());
        EXPECT_LT(notes.back(), 12);
    }
}

}  // namespace
}  // namespace melvora

// Text of any length and any bytes: no crash, every line shown is valid UTF-8 without control
// characters, and what can be read is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "song/Song.h"
#include "song/SongText.h"

namespace melvora::song {
namespace {

// Feeds the song reader random bytes, shuffled symbol pieces, a binary paste and songs past its
// limits, and checks what comes back. ExpectSound holds the general rules and uses Clean on the
// title, the problem lines and the typed words, while the tests with fixed input also pin the
// exact German messages. The one chord table, loaded before the tests run, serves every reading.
const ChordTable Table = LoadChordTable();

// MELVORA_SONG_SEED when set, else a new seed; printed so that a run can be repeated.
unsigned Seed() {
    const char* given = std::getenv("MELVORA_SONG_SEED");
    // An empty variable counts as unset. Text that is no number makes strtoul answer 0, which is
    // then used as the seed.
    const unsigned seed = given && *given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                          : std::random_device{}();
    std::printf("song bad input: seed %u (repeat with MELVORA_SONG_SEED=%u)\n", seed, seed);
    return seed;
}

bool Clean(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(std::string_view(text).substr(at));
        // A length of 0 must end the walk, as adding it would leave the loop standing still. Line
        // breaks and tabs lie below 0x20 and fail too.
        if (length == 0 || (length == 1 && static_cast<unsigned char>(text[at]) < 0x20))
            return false;
        at += length;
    }
    return true;
}

void ExpectSound(const Song& song) {
    EXPECT_TRUE(Clean(song.title)) << song.title;
    // The bound lies above MaxProblems because a closing line, such as the count in
    // ManyUnreadableWordsAreCounted, comes on top of the listed words.
    EXPECT_LE(song.problems.size(), static_cast<std::size_t>(MaxProblems + 2));
    EXPECT_LE(song.steps.size(), static_cast<std::size_t>(MaxSteps));
    for (const std::string& line : song.problems) {
        EXPECT_TRUE(Clean(line)) << line;
        EXPECT_TRUE(line.starts_with("Zeile ") || line.starts_with("\u2026 und ")) << line;
    }
    for (const SongStep& step : song.steps) {
        EXPECT_TRUE(Clean(step.typed));
        EXPECT_FALSE(step.mapped.chord.keyList.empty());
    }
}

TEST(SongBadInput, RandomBytesAndRandomSymbolPieces) {
    std::mt19937 random(Seed());
    const std::string pieces[] = {"C",      "H",  "B",  "b",      "is",   "es",   "#",
                                  "\u266D", "m",  "7",  "maj",    "/",    "|",    ":",
                                  " ",      "\n", "\r", "\u00B0", "\xC3", "\xB0", "\0"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 400)(random);
        const bool bytes = round % 2 == 0;
        for (int i = 0; i < length; ++i) {
            if (bytes) {
                text += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
            } else {
                const std::string& piece =
                    pieces[std::uniform_int_distribution<std::size_t>(0, 20)(random)];
                // The piece written as a lone NUL becomes an empty std::string, since the
                // conversion stops at the first NUL; it is turned back into a real NUL byte here.
                text += piece.empty() ? std::string(1, '\0') : piece;
            }
        }
        const int transpose = std::uniform_int_distribution<int>(-30, 30)(random);
        ExpectSound(ReadSong(text, {round % 4, BNaming::German, transpose}, Table));
    }
}

TEST(SongBadInput, ABinaryPasteNamesItsWordsPrintably) {
    // The literal is split after the 7F because a hex escape takes in every hex digit that
    // follows, and the E of ELF is one.
    const char bytes[] =
        "\x7F"
        "ELF\x02\x01\x01\0\0\0 C\xFF\xFE\x1B[31m Am";
    // The explicit length keeps the NULs inside the text; the 1 taken off is the literal's own
    // terminator.
    const std::string binary(bytes, sizeof bytes - 1);
    const Song song = ReadSong(binary, {}, Table);
    ExpectSound(song);
    ASSERT_EQ(song.problems.size(), 2u);
    EXPECT_EQ(song.problems[0],
              "Zeile 1, Spalte 1: \u00BB\uFFFD"
              "ELF\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u00AB "
              "ist kein Akkord");
    EXPECT_EQ(song.problems[1],
              "Zeile 1, Spalte 12: \u00BBC\uFFFD\uFFFD\uFFFD[31m\u00AB ist "
              "kein Akkord");
    ASSERT_EQ(song.steps.size(), 1u);
    EXPECT_EQ(song.steps[0].mapped.chord.chordName + song.steps[0].mapped.chord.suffix, "Am");
}

TEST(SongBadInput, AVeryLongSongStopsAtTheLimitAndSaysSo) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "C Am\n";
    const Song song = ReadSong(text, {}, Table);
    EXPECT_EQ(song.steps.size(), static_cast<std::size_t>(MaxSteps));
    ASSERT_EQ(song.problems.size(), 1u);
    EXPECT_EQ(song.problems[0],
              "Zeile 1001, Spalte 1: mehr als 2000 Akkorde: der Rest wird "
              "nicht gezeigt");
}

TEST(SongBadInput, ManyUnreadableWordsAreCounted) {
    std::string text = "C\n";
    for (int i = 0; i < 100; ++i) text += "x ";
    text += std::string(100000, 'y');
    const Song song = ReadSong(text, {}, Table);
    ASSERT_EQ(song.problems.size(), static_cast<std::size_t>(MaxProblems + 1));
    // 100 times x and one long word of y make 101 unreadable places: 20 are listed and 81 only
    // counted.
    EXPECT_EQ(song.problems.back(), "\u2026 und 81 weitere unlesbare Stellen");
    EXPECT_NE(song.problems[0].find("\u00BBx\u00AB"), std::string::npos);
}

}  // namespace
}  // namespace melvora::song

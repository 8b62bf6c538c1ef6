// Reading a song: lines, bars, the title line, what a plain B means, transposition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "song/Song.h"

namespace melvora::song {
namespace {

// Song text goes in and plain strings come out for comparison: each test passes its text through
// Read, which calls ReadSong with this one chord table, and most then flatten the result with
// Shown so that a whole song compares at once. Places, problems and the naming decision are
// checked on the Song itself. The table is loaded once and is const, so no test can change it for
// another.
const ChordTable Table = LoadChordTable();

// The song's lines as the window's symbols, bars as "|".
std::vector<std::string> Shown(const Song& song) {
    std::vector<std::string> lines;
    for (const auto& marks : song.lines) {
        std::string line;
        // A chord mark carries an index into song.steps, which runs on across the lines; for a bar
        // the index is not looked at.
        for (const SongMark& mark : marks)
            line +=
                (line.empty() ? "" : " ") +
                (mark.bar
                     ? std::string("|")
                     : ShownSymbol(song.steps[static_cast<std::size_t>(mark.step)].mapped.chord));
        lines.push_back(line);
    }
    return lines;
}

Song Read(std::string_view text, int transpose = 0, BNaming naming = BNaming::German) {
    return ReadSong(text, {Casio, naming, transpose}, Table);
}

TEST(SongReading, LinesBarsAndRepeatSigns) {
    const Song song = Read("C | Am|F  G7 ||\r\n\n|: Dm7\tG7 :|\rC");
    EXPECT_EQ(Shown(song), (std::vector<std::string>{"C | Am | F G7 |", "| Dm7 G7 |", "C"}));
    EXPECT_TRUE(song.problems.empty());
    EXPECT_EQ(song.title, "C | Am | F G7 ||");
    ASSERT_EQ(song.steps.size(), 7u);
    EXPECT_EQ(song.steps[2].line, 1);
    EXPECT_EQ(song.steps[2].column, 8);
    EXPECT_EQ(song.steps[4].line, 3);
    EXPECT_EQ(song.steps[4].column, 4);
}

TEST(SongReading, AFirstLineWithoutChordsIsTheTitle) {
    const Song song = Read("\n  H\u00E4nschen klein\nG D7 G");
    EXPECT_EQ(song.title, "H\u00E4nschen klein");
    EXPECT_EQ(Shown(song), (std::vector<std::string>{"G D7 G"}));
    EXPECT_TRUE(song.problems.empty());
}

TEST(SongReading, AnUnreadableWordIsOneLineWithItsPlaceAndTheRestIsRead) {
    // The indent counts towards the column: Am begins at 3, Cmaj13b9 at 6 and, eight characters
    // and a space later, F/9 at 15.
    const Song song = Read("C Xq7 G\n  Am Cmaj13b9 F/9");
    EXPECT_EQ(Shown(song), (std::vector<std::string>{"C G", "Am"}));
    EXPECT_EQ(song.problems, (std::vector<std::string>{
                                 "Zeile 1, Spalte 3: \u00BBXq7\u00AB ist kein Akkord",
                                 "Zeile 2, Spalte 6: \u00BBCmaj13b9\u00AB ist kein Akkord",
                                 "Zeile 2, Spalte 15: \u00BBF/9\u00AB ist kein Akkord",
                             }));
}

struct Naming {
    const char* song;
    BNaming chosen;
    const char* shown;
    // False also when the song writes both H and Bb: the two contradict each other, so the chosen
    // reading stands.
    bool decided;
    const char* note;
};

TEST(SongReading, ThePlainBIsWhatTheSongOrTheChoiceSays) {
    const Naming cases[] = {
        {"B F", BNaming::German, "Ais F", false, ""},
        {"B F", BNaming::English, "H F", false, ""},
        {"B H7", BNaming::English, "Ais H7", true, "Das Lied schreibt H: B gilt als b (deutsch)."},
        {"B Bb", BNaming::German, "H Ais", true, "Das Lied schreibt Bb: B gilt als h (englisch)."},
        {"Bm E\n B\u266D7/D", BNaming::German, "Hm E Ais7", true,
         "Das Lied schreibt Bb: B gilt als h (englisch)."},
        {"B H Bb", BNaming::English, "H H Ais", false,
         "Das Lied schreibt H und Bb: B gilt wie gew\u00E4hlt als h (englisch)."},
    };
    for (const Naming& c : cases) {
        const Song song = Read(c.song, 0, c.chosen);
        std::string shown;
        for (const auto& line : Shown(song)) shown += (shown.empty() ? "" : " ") + line;
        EXPECT_EQ(shown, c.shown) << c.song;
        EXPECT_EQ(song.namingDecided, c.decided) << c.song;
        EXPECT_EQ(song.namingNote, c.note) << c.song;
    }
}

TEST(SongReading, TransposedAndSpelledAsTheProgramSpells) {
    const char* song = "C Am/E F G7 | Bb Es";
    EXPECT_EQ(Shown(Read(song, 2))[0], "D Hm G A7 | C F");
    EXPECT_EQ(Shown(Read(song, -1))[0], "H Gism E Fis7 | A D");
    // Whole octaves drop out: 14 is 12 + 2 and -13 is -12 - 1.
    EXPECT_EQ(Shown(Read(song, 14)), Shown(Read(song, 2)));
    EXPECT_EQ(Shown(Read(song, -13)), Shown(Read(song, -1)));
    // The reason uses the transposed names: Am/E up 3 is Cm/G, so the bass left out is g, not e.
    EXPECT_EQ(Read("Am/E", 3).steps[0].mapped.reason, "Cm/G \u2192 Cm: der Bass g bleibt weg");
}

}  // namespace
}  // namespace melvora::song

// How chords are read from keys played as people play them: legato changes, rolled chords, a
// melody over a held chord, a held bass, notes whose note-offs were lost. The keys go in at
// given times on the fake clock; the settle timer runs out when its time has come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FakeMidi.h"
#include "chords/Families.h"
#include "midi/MidiInput.h"
#include "midi/PlayedChord.h"

namespace melvora {
namespace {

using Notes = std::vector<int>;

struct Event {
    int at;  // milliseconds
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Keys(std::uint8_t status, const Notes& notes) {
    std::vector<std::uint8_t> bytes;
    for (int n : notes)
        bytes.insert(bytes.end(), {status, static_cast<std::uint8_t>(n),
                                   static_cast<std::uint8_t>(status >= 0x90 ? 100 : 0)});
    return bytes;
}
std::vector<std::uint8_t> Down(const Notes& notes, int channel = 1) {
    return Keys(static_cast<std::uint8_t>(0x90 + channel - 1), notes);
}
std::vector<std::uint8_t> Up(const Notes& notes, int channel = 1) {
    return Keys(static_cast<std::uint8_t>(0x80 + channel - 1), notes);
}

// What the player saw: each chord selected ("Am") and each report ("!Fmaj7" for a chord the
// family lacks, "?" for no chord), with the time it came.
struct Seen {
    std::string what;
    int at;
};

// Plays the events in order of time on the input, and reads what settles as the feature does.
class Keyboard {
public:
    explicit Keyboard(int family, int split = 0) : family_(family) { input_.SetSplit(split); }

    std::vector<Seen> Play(std::vector<Event> events) {
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.at < b.at; });
        for (const Event& e : events) {
            RunUntil(e.at);
            timer_.now = e.at;
            input_.Feed(e.bytes.data(), e.bytes.size());
        }
        RunUntil(events.empty() ? 0 : events.back().at + 10000);
        return seen_;
    }

    std::vector<std::string> What(std::vector<Event> events) {
        std::vector<std::string> what;
        for (const Seen& s : Play(std::move(events))) what.push_back(s.what);
        return what;
    }

    std::vector<int> lastIgnored;

private:
    void RunUntil(std::int64_t time) {
        while (timer_.running && timer_.deadline <= time) {
            timer_.now = timer_.deadline;
            timer_.running = false;
            if (input_.Due()) Read();
        }
    }

    void Read() {
        static const ChordTable table = LoadChordTable();
        const PlayedChord played = ReadPlayedChord(table, family_, input_.Settle());
        const auto at = static_cast<int>(timer_.now);
        switch (played.kind) {
            case PlayedChord::Keep:
                return;
            case PlayedChord::Take:
                input_.TookChord(played.keys);
                lastIgnored = played.ignored;
                seen_.push_back({played.recognition.symbol, at});
                return;
            case PlayedChord::Report:
                const bool lacking = played.recognition.kind == RecognitionKind::LackingQuality;
                seen_.push_back({lacking ? "!" + played.recognition.symbol : "?", at});
                return;
        }
    }

    int family_;
    FakeTimer timer_;
    MidiInput input_{timer_};
    std::vector<Seen> seen_;
};

using Shown = std::vector<std::string>;
constexpr int Families[] = {Yamaha, Casio, Roland, Honer};
const char* const FamilyNames[] = {"Yamaha", "Casio", "Roland", "Honer"};

// --- Legato: the next chord goes down while the last is still held, common tones kept down;
// the last chord's other keys come up `overlap` ms after the new ones went down.

struct LegatoPair {
    const char* name;
    Notes from, pressed, released;
    const char *first, *second;
};

const LegatoPair LegatoPairs[] = {
    {"CToAm", {48, 52, 55}, {57}, {55}, "C", "Am"},
    {"FToDm", {53, 57, 60}, {62}, {60}, "F", "Dm"},
    {"AmToF", {57, 60, 64}, {65}, {64}, "Am", "F"},
    {"GToC", {55, 59, 62}, {60, 64}, {59, 62}, "G", "C"},
    {"DmToG7", {50, 53, 57}, {55, 59}, {57}, "Dm", "G7"},
    {"G7ToC", {55, 59, 62, 65}, {60, 64}, {59, 62, 65}, "G7", "C"},
};

class LegatoTest : public ::testing::TestWithParam<std::tuple<LegatoPair, int, int>> {};

TEST_P(LegatoTest, TheNewChordIsShownOnce) {
    const auto& [pair, overlap, family] = GetParam();
    Notes all = pair.from;
    all.insert(all.end(), pair.pressed.begin(), pair.pressed.end());
    Keyboard keyboard(family);
    const int change = 1000;
    EXPECT_EQ(keyboard.What({{0, Down(pair.from)},
                             {change, Down(pair.pressed)},
                             {change + overlap, Up(pair.released)},
                             {change + 1000, Up(all)}}),
              (Shown{pair.first, pair.second}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LegatoTest,
                         ::testing::Combine(::testing::ValuesIn(LegatoPairs),
                                            ::testing::Values(0, 30, 60, 100, 150),
                                            ::testing::ValuesIn(Families)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "After" +
                                    std::to_string(std::get<1>(info.param)) + "ms" +
                                    FamilyNames[std::get<2>(info.param)];
                         });

// --- Rolled chords: one key after another, `gap` ms apart, from the bottom up; only the whole
// chord is shown (or, for one the family lacks, named), once.

struct Roll {
    const char* name;
    Notes notes;
    const char* shown[4];  // by family
};

const Roll Rolls[] = {
    {"C", {48, 52, 55}, {"C", "C", "C", "C"}},
    {"G7", {43, 47, 50, 53}, {"G7", "G7", "G7", "G7"}},
    {"Am", {45, 48, 52}, {"Am", "Am", "Am", "Am"}},
    {"Dm7", {50, 53, 57, 60}, {"Dm7", "Dm7", "Dm7", "!Dm7"}},
};

class RollTest : public ::testing::TestWithParam<std::tuple<Roll, int, int>> {};

TEST_P(RollTest, OnlyTheWholeChordIsShown) {
    const auto& [roll, gap, family] = GetParam();
    std::vector<Event> events;
    for (std::size_t i = 0; i < roll.notes.size(); ++i)
        events.push_back({static_cast<int>(i) * gap, Down({roll.notes[i]})});
    events.push_back({2000, Up(roll.notes)});
    Keyboard keyboard(family);
    const std::vector<Seen> seen = keyboard.Play(events);
    std::string all;
    for (const Seen& x : seen) all += x.what + " ";
    ASSERT_EQ(seen.size(), 1u) << "shown: " << all;
    EXPECT_EQ(seen[0].what, roll.shown[family]);
    // Struck at once, it is read as fast as ever: after the settle.
    if (gap == 0) {
        EXPECT_EQ(seen[0].at, MidiInput::SettleMilliseconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RollTest,
                         ::testing::Combine(::testing::ValuesIn(Rolls),
                                            ::testing::Values(0, 20, 35, 45, 60, 80),
                                            ::testing::ValuesIn(Families)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Gap" +
                                    std::to_string(std::get<1>(info.param)) + "ms" +
                                    FamilyNames[std::get<2>(info.param)];
                         });

// A chord struck at once is taken after the settle, as fast as before; a key within the roll
// window that makes it a bigger chord replaces it.
TEST(Playing, AStruckChordIsTakenAfterTheSettleAndAKeyCompletingItReplacesIt) {
    for (int family : Families) {
        Keyboard keyboard(family);
        const std::vector<Seen> seen = keyboard.Play(
            {{0, Down({55, 59, 62})}, {60, Down({65})}, {1000, Up({55, 59, 62, 65})}});
        ASSERT_EQ(seen.size(), 2u) << FamilyNames[family];
        EXPECT_EQ(seen[0].what, "G");
        EXPECT_EQ(seen[0].at, MidiInput::SettleMilliseconds);
        EXPECT_EQ(seen[1].what, "G7");
        // A melody that begins with the chord, higher up, leaves it.
        Keyboard melody(family);
        EXPECT_EQ(melody.What({{0, Down({48, 52, 55})}, {60, Down({81})}, {1000, Up({81})}}),
                  (Shown{"C"}))
            << FamilyNames[family];
    }
}

// --- A melody over a held chord on the same channel leaves the chord as it is.

struct Melody {
    const char* name;
    int length;   // ms from one note to the next
    int overlap;  // ms a note is still down after the next (negative: a pause between)
};

const Melody Melodies[] = {
    {"Detached", 250, -30},
    {"Legato", 250, 20},
    {"Quick", 120, -10},
    {"QuickLegato", 120, 30},
};

class MelodyTest : public ::testing::TestWithParam<std::tuple<Melody, int>> {};

TEST_P(MelodyTest, TheHeldChordStays) {
    const auto& [melody, family] = GetParam();
    const Notes line = {76, 79, 81, 79, 77, 76, 74, 72, 71, 72};  // e'' g'' a'' g'' f'' e'' ...
    std::vector<Event> events{{0, Down({48, 52, 55})}};
    int at = 500;
    for (int note : line) {
        events.push_back({at, Down({note})});
        events.push_back({at + melody.length + melody.overlap, Up({note})});
        at += melody.length;
    }
    events.push_back({at + 500, Up({48, 52, 55})});
    Keyboard keyboard(family);
    EXPECT_EQ(keyboard.What(events), (Shown{"C"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, MelodyTest,
                         ::testing::Combine(::testing::ValuesIn(Melodies),
                                            ::testing::ValuesIn(Families)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    FamilyNames[std::get<1>(info.param)];
                         });

// --- A held bass that makes, with the chord above, no chord or one the family lacks is left
// out; one that makes a chord the family has belongs to it.

struct BassCase {
    const char* name;
    int family;
    Notes bass, chord;
    const char* shown;
    Notes ignored;
};

const BassCase BassCases[] = {
    {"GUnderAsOnYamaha", Yamaha, {43}, {56, 60, 63}, "Gis", {43}},
    {"GUnderAsOnCasio", Casio, {43}, {56, 60, 63}, "Gis", {43}},
    {"GUnderAsOnHoner", Honer, {43}, {56, 60, 63}, "Gis", {43}},
    {"GUnderAsOnRolandIsTheMajorSeventh", Roland, {43}, {56, 60, 63}, "Gis maj7", {}},
    {"AUnderCOnHoner", Honer, {45}, {48, 52, 55}, "C", {45}},
    {"AUnderCOnYamahaIsAm7", Yamaha, {45}, {48, 52, 55}, "Am7", {}},
    {"CUnderG7", Yamaha, {36}, {55, 59, 62, 65}, "G7", {36}},
};

class BassTest : public ::testing::TestWithParam<BassCase> {};

TEST_P(BassTest, TheChordAboveIsTaken) {
    const BassCase& c = GetParam();
    Keyboard keyboard(c.family);
    Notes all = c.bass;
    all.insert(all.end(), c.chord.begin(), c.chord.end());
    const Shown shown = keyboard.What({{0, Down(c.bass)}, {500, Down(c.chord)}, {1500, Up(all)}});
    ASSERT_EQ(shown.size(), 2u);  // the bass alone, then the chord
    EXPECT_EQ(shown[1], c.shown);
    EXPECT_EQ(keyboard.lastIgnored, c.ignored);
}

INSTANTIATE_TEST_SUITE_P(Cases, BassTest, ::testing::ValuesIn(BassCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Notes counted as held whose note-offs never came: a key going down again is a key going
// down, and All Notes Off or All Sound Off ends them.

struct StuckCase {
    const char* name;
    std::vector<Event> events;
    Shown shown;
    Notes ignored;  // by the last chord
};

std::vector<std::uint8_t> EveryNoteDown() {
    std::vector<std::uint8_t> bytes{0x90};
    for (int n = 0; n < 128; ++n) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(n), 64});
    return bytes;
}

Notes EveryNoteBut(const Notes& some) {
    Notes rest;
    for (int n = 0; n < 128; ++n)
        if (std::find(some.begin(), some.end(), n) == some.end()) rest.push_back(n);
    return rest;
}

const StuckCase StuckCases[] = {
    {"AStuckChordPlayedAgain",
     {{0, Down({48, 52, 55}, 2)},
      {500, Down({53, 57, 60}, 2)},
      {900, Up({53, 57, 60}, 2)},
      {1500, Down({48, 52, 55}, 2)},
      {1900, Up({48, 52, 55}, 2)}},
     {"C", "F", "C"},
     {}},
    {"EveryNoteStuck",
     {{0, EveryNoteDown()}, {500, Down({57, 60, 64})}, {900, Up({57, 60, 64})}},
     {"?", "Am"},
     EveryNoteBut({57, 60, 64})},
    {"AllNotesOff",
     {{0, Down({61, 66})}, {300, {0xB0, 123, 0}}, {500, Down({50, 53, 57})}},
     {"?", "Dm"},
     {}},
    {"AllSoundOffOnTheirChannel",
     {{0, Down({61}, 5)}, {300, {0xB4, 120, 0}}, {500, Down({50, 53, 57}, 5)}},
     {"Cis", "Dm"},
     {}},
};

class StuckTest : public ::testing::TestWithParam<StuckCase> {};

TEST_P(StuckTest, StuckNotesBlockNoChord) {
    const StuckCase& c = GetParam();
    Keyboard keyboard(Yamaha);
    EXPECT_EQ(keyboard.What(c.events), c.shown);
    EXPECT_EQ(keyboard.lastIgnored, c.ignored);
}

INSTANTIATE_TEST_SUITE_P(Cases, StuckTest, ::testing::ValuesIn(StuckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- With a split point, only the keys below it are chord keys: what the right hand plays
// above it, chords too, changes nothing.

struct SplitCase {
    const char* name;
    int split;
    Notes right;  // played over a held C
    Shown shown;
};

const SplitCase SplitCases[] = {
    {"AChordAboveTheSplit", 60, {65, 69, 72}, {"C"}},
    {"TwoKeysJustAboveTheSplit", 56, {57, 60}, {"C"}},
    {"AChordBelowTheSplit", 72, {65, 69, 72 - 12}, {"C", "F"}},
    {"TheWholeKeyboard", 0, {65, 69, 72}, {"C", "F"}},
};

class SplitTest : public ::testing::TestWithParam<std::tuple<SplitCase, int>> {};

TEST_P(SplitTest, OnlyKeysBelowTheSplitMakeChords) {
    const auto& [c, family] = GetParam();
    Keyboard keyboard(family, c.split);
    const Notes left = {48, 52, 55};
    EXPECT_EQ(keyboard.What(
                  {{0, Down(left)}, {500, Down(c.right)}, {900, Up(c.right)}, {1500, Up(left)}}),
              c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTest,
                         ::testing::Combine(::testing::ValuesIn(SplitCases),
                                            ::testing::ValuesIn(Families)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    FamilyNames[std::get<1>(info.param)];
                         });

}  // namespace
}  // namespace melvora

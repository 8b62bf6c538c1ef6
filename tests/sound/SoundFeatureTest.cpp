// "Ton" in the panel, on the fake toolkit with a recording synthesizer.
#include "sound/SoundFeature.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeSoundOutput.h"
#include "Harness.h"
#include "StandardErrorCapture.h"
#include "ui/Controls.h"
#include "ui/PanelLayout.h"

namespace melvora::testing {
namespace {

using Chords = std::vector<std::vector<int>>;

// The key part of the front of the e key (root e).
constexpr int KeyE = 7;
// MIDI notes written out: E major e g# b, E minor e g b, E minor seventh e g b d.
const std::vector<int> EMajor = {52, 56, 59};
const std::vector<int> EMinor = {52, 55, 59};
// The root e is 52, four semitones above the c at 48; the minor third lowers 56 to 55, and the
// seventh adds 62.
const std::vector<int> EMinorSeventh = {52, 55, 59, 62};

struct SoundPanel : ::testing::Test {
    // The feature, started with what was remembered, what the look at files finds before
    // anything is opened, and what the opened output reports.
    void Start(bool remembered = false, const SoundCheck& check = {},
               const std::string& openProblem = {}) {
        memory.wanted = remembered;
        record.check = check;
        sound.emplace(memory, FakeOpener(record, openProblem), FakePrecheck(record));
        Feature* features[] = {&*sound};
        StartFeatures(h.app, features);
    }
    // The once-a-second look at what is missing.
    void Watch() {
        ASSERT_TRUE(h.fake.RunOutTimer(SoundFeature::WatchTimerId));
        h.Run();
    }
    bool Watching() const { return h.fake.runningTimers.count(SoundFeature::WatchTimerId) == 1; }
    bool Ticked() const { return h.Tick(SoundBox) == 1; }
    bool Enabled() const { return h.fake.At(SoundBox).enabled; }
    const std::string& Status() const { return h.Text(SoundStatusField); }
    // What was announced of the sound (the results announced beside it left out).
    std::vector<std::string> SaidOfSound() const {
        std::vector<std::string> said;
        for (const std::string& text : h.fake.announcements)
            if (text.starts_with("kein Ton") || text.starts_with("Klavier")) said.push_back(text);
        return said;
    }

    Harness h;
    FakeSoundMemory memory;
    SoundRecord record;
    std::optional<SoundFeature> sound;
};

TEST_F(SoundPanel, StartsOffAndLoadsNothingWhileOff) {
    Start();
    const auto& box = h.fake.At(SoundBox);
    EXPECT_EQ(box.kind, FakeToolkit::Kind::CheckBox);
    EXPECT_EQ((std::vector<int>{box.x, box.y, box.w, box.h}), (std::vector<int>{600, 317, 95, 26}));
    EXPECT_EQ(box.text, "Ton");
    EXPECT_EQ(box.font, h.app.panelFont);
    EXPECT_EQ(box.accessibleName, "Ton");
    const auto& status = h.fake.At(SoundStatusField);
    EXPECT_EQ((std::vector<int>{status.x, status.y, status.w, status.h}),
              (std::vector<int>{600, 345, 95, 44}));
    EXPECT_TRUE(status.accessibleName.empty()) << "its text is read, and nothing when empty";
    EXPECT_EQ(status.font, h.app.panelFont);

    h.fake.Click(KeyE);
    h.fake.Click(MinorBox);
    h.Run();
    EXPECT_FALSE(Ticked());
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(record.opened, 0) << "nothing of the synthesizer before sound is wanted";
    EXPECT_TRUE(h.fake.runningTimers.empty());
    EXPECT_EQ(memory.writes, 0);
}

TEST_F(SoundPanel, TickingPlaysTheCurrentChordOnce) {
    Start();
    h.fake.Click(KeyE);
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(record.chords, (Chords{EMajor}));
    EXPECT_TRUE(memory.wanted);
    // The literal is split because a hexadecimal escape takes in each hex digit that follows; the
    // b and e of "ber" would become part of it.
    EXPECT_EQ(Status(),
              "Klavier \xFC"
              "ber PulseAudio");
}

// A choice the memory cannot keep is said below the status (in the panel's Latin-1), stays
// through the watch's looks, and goes once a choice is kept again; sound goes on as chosen.
TEST_F(SoundPanel, AChoiceNotKeptIsSaidBelowTheStatusUntilOneIsKept) {
    const std::string playing =
        "Klavier \xFC"
        "ber PulseAudio";
    const std::string notKept = "nicht behalten: schreibgesch\xFCtzt";
    Start();
    memory.notKept = "schreibgesch\u00FCtzt";
    h.fake.Click(KeyE);
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(record.chords, (Chords{EMajor}));
    EXPECT_EQ(Status(), playing + "\n" + notKept);
    Watch();
    EXPECT_EQ(Status(), playing + "\n" + notKept);
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), notKept);
    memory.notKept.clear();
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), playing);
    EXPECT_TRUE(memory.wanted);
}

TEST_F(SoundPanel, TickingBeforeTheFirstChordPlaysNothing) {
    Start();
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(record.chords, Chords{});
}

// Each click changes the chord and sounds once: MinorBox lowers the third of E major, SeventhBox
// adds the seventh. SelectChord changes the chord without a click; its root 1 is c, which gives
// 48, 51, 55, 58.
TEST_F(SoundPanel, WhileTickedEveryNewChordSoundsFromScreenOrMidi) {
    Start();
    h.fake.Click(SoundBox);
    h.fake.Click(KeyE);
    h.fake.Click(MinorBox);
    h.fake.Click(SeventhBox);
    h.Run();
    // A chord recognised from MIDI input: C minor seventh, c es g b.
    SelectChord(h.app, ChordRequest{1, true, true, false});
    EXPECT_EQ(record.chords, (Chords{EMajor, EMinor, EMinorSeventh, {48, 51, 55, 58}}));
    EXPECT_EQ(record.opened, 1);
}

// The key sounds while the box is ticked; the minor chord chosen after unticking must leave no
// record. At least one stop is demanded rather than exactly one, so further StopAll calls are
// allowed.
TEST_F(SoundPanel, UntickingSilencesAndIsRemembered) {
    Start();
    h.fake.Click(SoundBox);
    h.fake.Click(KeyE);
    h.fake.Click(SoundBox);
    h.fake.Click(MinorBox);
    h.Run();
    EXPECT_EQ(record.chords, (Chords{EMajor}));
    EXPECT_GE(record.stops, 1);
    EXPECT_FALSE(memory.wanted);
    EXPECT_EQ(Status(), "");
}

// The opening is put off to a timer with the box's own id and a delay of 0. Until that fires the
// box is ticked but no output has been opened; RunOutTimer stands in for the event loop getting
// there.
TEST_F(SoundPanel, RememberedOnOpensOnlyOnceTheWindowIsUp) {
    Start(true);
    EXPECT_TRUE(Ticked());
    EXPECT_EQ(record.opened, 0);
    ASSERT_EQ(h.fake.runningTimers.count(SoundBox), 1u);
    EXPECT_EQ(h.fake.runningTimers.at(SoundBox), 0);
    ASSERT_TRUE(h.fake.RunOutTimer(SoundBox));
    h.fake.Click(KeyE);
    h.Run();
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(record.chords, (Chords{EMajor}));
}

// Each ticking sounds the current chord, hence two E major chords. The output is kept while sound
// is off, so opened stays 1 and the status has to come back without a new opening.
TEST_F(SoundPanel, TickedAgainAfterUntickingSaysWhatPlaysAndPlays) {
    Start();
    h.fake.Click(KeyE);
    for (int i = 0; i < 3; ++i) h.fake.Click(SoundBox);  // on, off, on
    h.Run();
    EXPECT_TRUE(Ticked());
    EXPECT_EQ(record.chords, (Chords{EMajor, EMajor}));
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(Status(),
              "Klavier \xFC"
              "ber PulseAudio");
}

TEST_F(SoundPanel, AChordTheWindowShowsAgainIsNotPlayedAgainButAKeyIs) {
    Start();
    h.fake.Click(SoundBox);
    h.fake.Click(KeyE);
    h.fake.Raise(BrandBox);  // the family list focused, opened or closed
    h.fake.Raise(BrandBox);
    h.fake.Click(KeyE);
    h.Run();
    EXPECT_EQ(record.chords, (Chords{EMajor, EMajor}));
}

// The driver's server goes away while "Ton" is ticked, and comes back.
struct LostDriver : SoundPanel {
    const std::string LostStatus = "kein Ton: PulseAudio fehlt";
    const std::string PlayingStatus =
        "Klavier \xFC"
        "ber PulseAudio";
    const std::string LostLine = "melvora: Ton unterbrochen: PulseAudio nicht mehr erreichbar\n";

    // At the end the server is gone but the feature has not noticed: serverUp only alters what the
    // next KeepPlaying call answers, so each test chooses whether the watch or a chord finds the
    // loss.
    void SetUp() override {
        Start();
        h.fake.Click(SoundBox);
        h.fake.Click(KeyE);
        h.Run();
        ASSERT_EQ(record.chords, (Chords{EMajor}));
        record.serverUp = false;
    }
};

TEST_F(LostDriver, IsSaidOnceAndComesBackByItself) {
    StandardErrorCapture capture;
    Watch();
    EXPECT_EQ(Status(), LostStatus);
    Watch();
    EXPECT_EQ(SaidOfSound(), (std::vector<std::string>{PlayingStatus, LostStatus}));
    h.fake.Click(MinorBox);  // nothing to play it on
    h.Run();
    Watch();
    EXPECT_EQ(Status(), LostStatus);
    EXPECT_EQ(record.chords, (Chords{EMajor}));
    record.serverUp = true;
    Watch();
    EXPECT_EQ(Status(), PlayingStatus);
    EXPECT_EQ(SaidOfSound(), (std::vector<std::string>{PlayingStatus, LostStatus, PlayingStatus}));
    EXPECT_EQ(record.reconnects, 1);
    h.fake.Click(KeyE);
    h.Run();
    EXPECT_EQ(record.chords, (Chords{EMajor, EMinor}));
    EXPECT_EQ(capture.Take(), LostLine);
    EXPECT_TRUE(Ticked());
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(record.opened, 1) << "the synthesizer stays; only its driver is opened again";
}

// This test never runs the watch. The MinorBox click finds the loss and is not played; the KeyE
// click asks again, gets the driver back and sounds at once.
TEST_F(LostDriver, TheNextChordSoundsWhenTheServerIsBackBeforeTheDriverWasWatched) {
    StandardErrorCapture capture;
    h.fake.Click(MinorBox);  // the server is gone: the loss is found now
    h.Run();
    EXPECT_EQ(Status(), LostStatus);
    record.serverUp = true;
    h.fake.Click(KeyE);
    h.Run();
    EXPECT_EQ(record.chords, (Chords{EMajor, EMinor}));
    EXPECT_EQ(Status(), PlayingStatus);
    EXPECT_EQ(capture.Take(), LostLine);
}

// Ticking again with the server still gone restores the status but must not print the loss a
// second time. The last off and on happen with the server back, so ticking itself reconnects and
// replays E major without a watch.
TEST_F(LostDriver, UntickingAndTickingWhileItIsGoneTriesAgainAndKeepsSayingIt) {
    StandardErrorCapture capture;
    Watch();
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(Watching()) << "no watch while off";
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), LostStatus);
    record.serverUp = true;
    h.fake.Click(SoundBox);
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), PlayingStatus);
    EXPECT_EQ(record.chords, (Chords{EMajor, EMajor}));
    EXPECT_EQ(capture.Take(), LostLine);
}

// The kind decides the treatment: NoSoundfont leaves the box usable and is looked for again, while
// NoModule greys the box for the run.
const SoundCheck NoSoundfont{SoundCheck::Kind::NoSoundfont, "kein Soundfont gefunden"};
const SoundCheck NoModule{SoundCheck::Kind::NoModule, "Klangmodul nicht gefunden"};

// What may come back by itself: a sound server that is not there when sound is first wanted
// (it starts after the program, at login or restarted after a crash), a soundfont not yet
// installed. The box stays usable and ticked, the status says what is missing, and sound
// starts once it is there: found by the watch, or when the next chord is to sound.
struct ComesBackCase {
    const char* name;
    bool remembered;
    SoundCheck check;
    bool serverUp;
    std::string status;
    std::string line;  // on standard error, once
    // True skips the watch after the missing thing has appeared, so the next chord has to find it.
    bool foundByChord;
};

void PrintTo(const ComesBackCase& c, std::ostream* os) {
    *os << c.name;
}

class ComesBack : public SoundPanel, public ::testing::WithParamInterface<ComesBackCase> {};

TEST_P(ComesBack, IsSaidOnceKeepsTheChoiceAndSoundsWhenItIsThere) {
    const ComesBackCase& c = GetParam();
    const std::string playing =
        "Klavier \xFC"
        "ber PulseAudio";
    StandardErrorCapture capture;
    record.serverUp = c.serverUp;
    Start(c.remembered, c.check);
    h.fake.RunOutTimer(SoundBox);
    if (!c.remembered) h.fake.Click(SoundBox);
    h.fake.Click(KeyE);
    h.Run();
    EXPECT_TRUE(Enabled());
    EXPECT_TRUE(Ticked());
    EXPECT_EQ(Status(), c.status);
    EXPECT_TRUE(memory.wanted) << "sound is wanted, and comes";
    EXPECT_TRUE(Watching());
    Watch();
    Watch();
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(SaidOfSound(), std::vector<std::string>{c.status})
        << "said once, wherever the focus is";
    // Off and on again while it is still missing: no watch while off, the status again when on.
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(Watching());
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(record.chords, Chords{});
    EXPECT_EQ(SaidOfSound(), (std::vector<std::string>{c.status, c.status})) << "asked again";

    record.check = {};
    record.serverUp = true;
    if (!c.foundByChord) {
        Watch();
        EXPECT_EQ(Status(), playing);
    }
    h.fake.Click(MinorBox);
    h.Run();
    EXPECT_EQ(record.chords, (Chords{EMinor}));
    EXPECT_EQ(Status(), playing);
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(capture.Take(), c.line) << "said once, and nothing when it comes";
    EXPECT_EQ(SaidOfSound(), (std::vector<std::string>{c.status, c.status, playing}));
}

const std::string NoServerLine = "melvora: kein Ton: kein Tonserver erreichbar\n";
const std::string NoSoundfontLine = "melvora: kein Ton: kein Soundfont gefunden\n";

INSTANTIATE_TEST_SUITE_P(
    Causes, ComesBack,
    ::testing::Values(
        ComesBackCase{"NoServerWhenTicked", false, {}, false, NoServerText, NoServerLine, false},
        ComesBackCase{"NoServerAtStart", true, {}, false, NoServerText, NoServerLine, false},
        ComesBackCase{
            "NoServerTillTheNextChord", false, {}, false, NoServerText, NoServerLine, true},
        ComesBackCase{"NoSoundfontWhenTicked", false, NoSoundfont, true, NoSoundfontText,
                      NoSoundfontLine, false},
        ComesBackCase{"NoSoundfontAtStart", true, NoSoundfont, true, NoSoundfontText,
                      NoSoundfontLine, false},
        ComesBackCase{"NoSoundfontTillTheNextChord", false, NoSoundfont, true, NoSoundfontText,
                      NoSoundfontLine, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPanel, WhileNoServerAnswersTheWatchTriesOneDriverAndAChordTriesAll) {
    record.serverUp = false;
    Start();
    h.fake.Click(SoundBox);
    h.Run();
    // Clearing drops attempts made while ticking, so each list shows only what the following step
    // asks for. The watch asks for LostDriver here although no driver has played yet.
    record.retries.clear();
    Watch();
    EXPECT_EQ(record.retries, std::vector{SoundOutput::Retry::LostDriver});
    record.retries.clear();
    h.fake.Click(KeyE);
    h.Run();
    EXPECT_EQ(record.retries, std::vector{SoundOutput::Retry::AnyDriver});
}

// Two causes follow each other: once the soundfont is there, the next watch opens the output,
// which then finds no server. That is a new cause with its own line, and the second watch adds
// none.
TEST_F(SoundPanel, ASoundfontInstalledLaterThenNoServerSaysEachOnce) {
    StandardErrorCapture capture;
    record.serverUp = false;
    Start(false, NoSoundfont);
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), NoSoundfontText);
    EXPECT_EQ(record.opened, 0) << "nothing of the synthesizer without a soundfont";
    record.check = {};
    Watch();
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(Status(), NoServerText);
    Watch();
    EXPECT_EQ(capture.Take(), NoSoundfontLine + NoServerLine);
}

TEST_F(SoundPanel, AMissingSoundfontIsNeitherSaidNorLookedForWhileOff) {
    StandardErrorCapture capture;
    Start(false, NoSoundfont);
    h.fake.Click(KeyE);
    h.Run();
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(h.fake.runningTimers.empty());
    EXPECT_EQ(record.opened, 0);
    EXPECT_EQ(record.checks, 1) << "one look at start, for the module";
    EXPECT_EQ(capture.Take(), "");
}

// What only a new installation mends greys the box for the run, with its reason.
struct NoSoundCase {
    const char* name;
    bool remembered;
    SoundCheck check;         // what the look at files finds before opening
    std::string openProblem;  // found by opening
    // This is 0 when the look at files settles it and 1 when opening itself fails; a 2 would mean
    // that a failed opening was tried again.
    int opened;               // outputs opened over the whole session
    std::string status;
    std::string line;  // on standard error
};

void PrintTo(const NoSoundCase& c, std::ostream* os) {
    *os << c.name;
}

class NoSound : public SoundPanel, public ::testing::WithParamInterface<NoSoundCase> {};

TEST_P(NoSound, BoxDisabledStatusSaysWhyAtMostOneLineAndTheRestWorks) {
    const NoSoundCase& c = GetParam();
    StandardErrorCapture capture;
    Start(c.remembered, c.check, c.openProblem);
    h.fake.RunOutTimer(SoundBox);
    if (!c.remembered && Enabled()) h.fake.Click(SoundBox);
    h.fake.Click(KeyE);
    h.fake.Click(MinorBox);
    h.Run();
    const std::string printed = capture.Take();

    EXPECT_FALSE(Enabled());
    EXPECT_FALSE(Ticked());
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(record.opened, c.opened);
    EXPECT_EQ(record.chords, Chords{});
    EXPECT_EQ(printed, c.line);
    EXPECT_FALSE(Watching());
    // This is checked in both directions: a failed ticking must not be remembered as wanted, and a
    // remembered wish must survive although the box is now unticked.
    EXPECT_EQ(memory.wanted, c.remembered) << "the choice stays for a run that has sound";
    EXPECT_EQ(h.Text(QualityField), "Moll") << "the chords still resolve";
}

const std::string NoModuleLine = "melvora: kein Ton verf\u00fcgbar (Klangmodul nicht gefunden)\n";
const std::string BrokenLine = "melvora: kein Ton verf\u00fcgbar (FluidSynth nicht startbar)\n";

// A missing module shows in the status even while sound is off, but is printed only when sound was
// wanted.
INSTANTIATE_TEST_SUITE_P(
    Causes, NoSound,
    ::testing::Values(
        NoSoundCase{"NoModuleWhileOff", false, NoModule, "", 0, NoModuleText, ""},
        NoSoundCase{"NoModuleWhileWanted", true, NoModule, "", 0, NoModuleText, NoModuleLine},
        NoSoundCase{
            "BrokenWhenTicked", false, {}, "FluidSynth nicht startbar", 1, NoSoundText, BrokenLine},
        NoSoundCase{
            "BrokenAtStart", true, {}, "FluidSynth nicht startbar", 1, NoSoundText, BrokenLine}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPanel, AtExitTheSoundClosesBeforeTheWindowGoes) {
    memory.wanted = false;
    // RunProgram starts the features itself, so Start is bypassed; the click and the close are
    // queued beforehand and handled once it runs.
    sound.emplace(memory, FakeOpener(record), FakePrecheck(record));
    // It starts false, so it becomes true only if the output is closed with the window still open.
    bool windowOpenAtClose = false;
    FakeToolkit fake;
    record.onClose = [&] { windowOpenAtClose = fake.windowOpen; };
    Feature* features[] = {&*sound};
    fake.Click(SoundBox);
    fake.Close();
    EXPECT_EQ(RunProgram(fake, features), 0);
    EXPECT_EQ(record.closes, 1);
    EXPECT_TRUE(windowOpenAtClose);
    EXPECT_TRUE(fake.released);
}

}  // namespace
}  // namespace melvora::testing

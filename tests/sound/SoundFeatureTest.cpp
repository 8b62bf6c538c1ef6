// "Ton" in the panel, on the fake toolkit with a recording synthesizer.
#include "sound/SoundFeature.h"

#include <gtest/gtest.h>

#include <algorithm>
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
const std::vector<int> EMinorSeventh = {52, 55, 59, 62};

long Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

struct SoundPanel : ::testing::Test {
    // The feature, started with what was remembered, what is known to stop sound before
    // anything is opened, and what the opened output reports.
    void Start(bool remembered = false, const std::string& precheck = {},
               const std::string& openProblem = {}) {
        memory.wanted = remembered;
        sound.emplace(memory, FakeOpener(record, openProblem), precheck);
        Feature* features[] = {&*sound};
        StartFeatures(h.app, features);
    }
    bool Ticked() const { return h.Tick(SoundBox) == 1; }
    bool Enabled() const { return h.fake.At(SoundBox).enabled; }
    const std::string& Status() const { return h.Text(SoundStatusField); }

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
    EXPECT_FALSE(status.accessibleName.empty());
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
    EXPECT_EQ(Status(),
              "Klavier \xFC"
              "ber PulseAudio");
}

TEST_F(SoundPanel, TickingBeforeTheFirstChordPlaysNothing) {
    Start();
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(record.chords, Chords{});
}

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

    void SetUp() override {
        Start();
        h.fake.Click(SoundBox);
        h.fake.Click(KeyE);
        h.Run();
        ASSERT_EQ(record.chords, (Chords{EMajor}));
        record.serverUp = false;
    }
    // The once-a-second look at the driver.
    void Watch() {
        ASSERT_TRUE(h.fake.RunOutTimer(SoundFeature::WatchTimerId));
        h.Run();
    }
};

TEST_F(LostDriver, IsSaidOnceAndComesBackByItself) {
    StandardErrorCapture capture;
    Watch();
    EXPECT_EQ(Status(), LostStatus);
    Watch();
    h.fake.Click(MinorBox);  // nothing to play it on
    h.Run();
    Watch();
    EXPECT_EQ(Status(), LostStatus);
    EXPECT_EQ(record.chords, (Chords{EMajor}));
    record.serverUp = true;
    Watch();
    EXPECT_EQ(Status(), PlayingStatus);
    EXPECT_EQ(record.reconnects, 1);
    h.fake.Click(KeyE);
    h.Run();
    EXPECT_EQ(record.chords, (Chords{EMajor, EMinor}));
    EXPECT_EQ(capture.Take(), LostLine);
    EXPECT_TRUE(Ticked());
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(record.opened, 1) << "the synthesizer stays; only its driver is opened again";
}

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

TEST_F(LostDriver, UntickingAndTickingWhileItIsGoneTriesAgainAndKeepsSayingIt) {
    StandardErrorCapture capture;
    Watch();
    h.fake.Click(SoundBox);
    h.Run();
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(h.fake.runningTimers.count(SoundFeature::WatchTimerId), 0u) << "no watch while off";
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

struct NoSoundCase {
    const char* name;
    bool remembered;
    std::string precheck;     // known before opening
    std::string openProblem;  // found by opening
    int opened;               // outputs opened over the whole session
    long errorLines;
};

void PrintTo(const NoSoundCase& c, std::ostream* os) {
    *os << c.name;
}

class NoSound : public SoundPanel, public ::testing::WithParamInterface<NoSoundCase> {};

TEST_P(NoSound, BoxDisabledStatusSaysSoAtMostOneLineAndTheRestWorks) {
    const NoSoundCase& c = GetParam();
    StandardErrorCapture capture;
    Start(c.remembered, c.precheck, c.openProblem);
    h.fake.RunOutTimer(SoundBox);
    if (!c.remembered && Enabled()) h.fake.Click(SoundBox);
    h.fake.Click(KeyE);
    h.fake.Click(MinorBox);
    h.Run();
    const std::string printed = capture.Take();

    EXPECT_FALSE(Enabled());
    EXPECT_FALSE(Ticked());
    EXPECT_EQ(Status(), "kein Ton verf\xFCgbar");
    EXPECT_EQ(record.opened, c.opened);
    EXPECT_EQ(record.chords, Chords{});
    EXPECT_EQ(Lines(printed), c.errorLines) << printed;
    EXPECT_EQ(memory.wanted, c.remembered) << "the choice stays for a run that has sound";
    EXPECT_EQ(h.Text(QualityField), "Moll") << "the chords still resolve";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, NoSound,
    ::testing::Values(
        NoSoundCase{"NoServerFoundWhenTicked", false, "", "kein Audioausgang erreichbar", 1, 1},
        NoSoundCase{"NoServerFoundAtStart", true, "", "kein Audioausgang erreichbar", 1, 1},
        NoSoundCase{"NoSoundfontWhileOff", false, "kein Soundfont gefunden", "", 0, 0},
        NoSoundCase{"NoSoundfontWhileWanted", true, "kein Soundfont gefunden", "", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPanel, AtExitTheSoundClosesBeforeTheWindowGoes) {
    memory.wanted = false;
    sound.emplace(memory, FakeOpener(record), "");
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

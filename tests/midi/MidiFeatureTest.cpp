#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "FakeMidi.h"
#include "FakeToolkit.h"
#include "app/Shell.h"
#include "midi/MidiFeature.h"
#include "ui/Controls.h"
#include "ui/PanelLayout.h"

namespace melvora {
namespace {

using testing::FakeToolkit;
using Messages = std::vector<std::vector<std::uint8_t>>;

// Answers at once with whatever the test has put into answer, and keeps what it was shown. The
// answer stays in place, so a second click on the MIDI button gets the same one.
class FakeDialog final : public MidiDialog {
public:
    std::optional<MidiChoice> Ask(const std::vector<MidiEndpoint>& sources,
                                  const std::vector<MidiEndpoint>& destinations,
                                  const MidiChoice& current, bool available) override {
        ++asked;
        shownSources = sources;
        shownDestinations = destinations;
        shownChoice = current;
        shownAvailable = available;
        return answer;
    }
    // Empty stands for a dialog left without a choice, after which nothing is saved.
    std::optional<MidiChoice> answer;
    int asked = 0;
    std::vector<MidiEndpoint> shownSources, shownDestinations;
    MidiChoice shownChoice;
    bool shownAvailable = false;
};

class FakeSettings final : public MidiSettings {
public:
    std::optional<MidiChoice> Load() override { return stored; }
    std::string Save(const MidiChoice& c) override {
        ++saves;
        if (problem.empty()) stored = c;
        return problem;
    }
    std::optional<MidiChoice> stored;
    std::string problem;  // why the next saves keep nothing
    int saves = 0;
};

const std::string Unavailable = "MIDI nicht verf\xFCgbar";  // Latin-1, as the field holds it

// What the feature owns: it hands everything on to the test's own fake, which outlives it.
class PortHandle final : public MidiPort {
public:
    // Only borrows the fake, so the feature can destroy its handle while the test goes on reading
    // the connections and sent messages.
    explicit PortHandle(FakeMidiPort& port) : port_(port) {}
    bool Open(InputHandler h, NoticeHandler n) override {
        return port_.Open(std::move(h), std::move(n));
    }
    void Close() override { port_.Close(); }
    std::string SystemName() const override { return port_.SystemName(); }
    std::vector<MidiEndpoint> Sources() override { return port_.Sources(); }
    std::vector<MidiEndpoint> Destinations() override { return port_.Destinations(); }
    bool ConnectSource(const std::string& n) override { return port_.ConnectSource(n); }
    bool ConnectDestination(const std::string& n) override { return port_.ConnectDestination(n); }
    std::vector<std::string> InputFeeds() override { return port_.InputFeeds(); }
    bool TellsChanges() const override { return port_.TellsChanges(); }
    void Send(const std::vector<std::uint8_t>& m) override { port_.Send(m); }

private:
    FakeMidiPort& port_;
};

// The program on the fake toolkit with the MIDI feature and a fake MIDI system.
class MidiFeatureTest : public ::testing::Test {
protected:
    MidiFeatureTest() {
        port->sources = {{"Keyboard:out", true}, {"Player:out", false}};
        port->destinations = {{"Keyboard:in", true}};
    }

    MidiServices Services() {
        MidiServices s;
        s.open = [this](MidiPort::InputHandler h, MidiPort::NoticeHandler n,
                        std::string& why) -> std::unique_ptr<MidiPort> {
            ++opens;
            if (!systemThere) {
                why = "MIDI nicht verf\xC3\xBCgbar (keins da)";
                return nullptr;
            }
            auto handle = std::make_unique<PortHandle>(*port);
            handle->Open(std::move(h), std::move(n));
            return handle;
        };
        s.systemSign = [this] { return sign; };
        s.dialog = &dialog;
        s.settings = &settings;
        s.warn = [this](const std::string& line) { warnings.push_back(line); };
        s.clock = [this] { return now; };
        return s;
    }

    // Starts the program, runs the opening timer and every event that follows.
    void Start() {
        // The program's own controls are made first and the features are added to them afterwards.
        // Stored choice, ports and sign must be set before this, since they are read during the
        // start.
        StartUp(app);
        Feature* features[] = {&feature};
        StartFeatures(app, features);
        EXPECT_EQ(opens, 0);  // nothing of MIDI before the window's first round of events
        const auto open = fake.runningTimers.find(MidiFeature::OpenTimerId);
        // With no sign of a MIDI system there is no opening timer to run out, so the path ends
        // after one round of events.
        if (sign == 0) {
            // Nothing to open: the status is there before the window is first drawn.
            EXPECT_EQ(open, fake.runningTimers.end());
            EXPECT_FALSE(Status().empty());
            Pump();
            return;
        }
        ASSERT_NE(open, fake.runningTimers.end());
        EXPECT_EQ(open->second, 0);
        RunOut(MidiFeature::OpenTimerId);
    }

    void Pump() {
        fake.Close();
        RunEventLoop(app);
    }
    // Lets the timer's time pass. The settle timer may run again for the rest of its wait (a
    // roll, keys still held): its whole wait passes.
    void RunOut(int timerId) {
        const auto running = fake.runningTimers.find(timerId);
        ASSERT_NE(running, fake.runningTimers.end()) << "timer " << timerId << " not running";
        do {
            now += fake.runningTimers.at(timerId);
            ASSERT_TRUE(fake.RunOutTimer(timerId));
            Pump();
        } while (timerId == MidiFeature::SettleTimerId && fake.runningTimers.count(timerId));
    }
    // Plays bytes as the library's thread would, then lets the held notes settle.
    void Play(const std::vector<std::uint8_t>& bytes) {
        port->Play(bytes);
        Pump();
    }
    void PlayChord(const std::vector<int>& notes) {
        std::vector<std::uint8_t> on, off;
        for (int n : notes) {
            on.insert(on.end(), {0x90, static_cast<std::uint8_t>(n), 100});
            off.insert(off.end(), {0x80, static_cast<std::uint8_t>(n), 0});
        }
        Play(on);
        RunOut(MidiFeature::SettleTimerId);
        Play(off);
    }
    void Click(int id) {
        fake.Click(id);
        Pump();
    }
    void ChooseFamily(int family) {
        fake.Choose(BrandBox, family);
        Pump();
    }
    std::string Field(int id) const {
        const std::string& t = fake.At(id).text;
        const auto cr = t.find('\r');
        return cr == std::string::npos ? t : t.substr(cr + 1);
    }
    std::string Status() const { return fake.At(MidiStatusField).text; }

    FakeToolkit fake;
    App app{fake};
    std::unique_ptr<FakeMidiPort> owned = std::make_unique<FakeMidiPort>();
    FakeMidiPort* port = owned.get();  // lives as long as the test
    FakeDialog dialog;
    FakeSettings settings;
    std::vector<std::string> warnings;
    std::int64_t now = 0;  // the feature's clock, in milliseconds
    bool systemThere = true;
    std::uint64_t sign = 1;  // what the machine shows of a MIDI system; 0 for nothing
    int opens = 0;
    MidiFeature feature{Services()};
};

TEST_F(MidiFeatureTest, PanelControlsInTheirPlaces) {
    Start();
    const auto& status = fake.At(MidiStatusField);
    EXPECT_EQ(status.kind, FakeToolkit::Kind::TextField);
    EXPECT_EQ((std::vector<int>{status.x, status.y, status.w, status.h}),
              (std::vector<int>{600, 235, 95, 44}));
    EXPECT_EQ(status.font, app.panelFont);
    const auto& button = fake.At(MidiButton);
    EXPECT_EQ(button.kind, FakeToolkit::Kind::Button);
    EXPECT_EQ((std::vector<int>{button.x, button.y, button.w, button.h}),
              (std::vector<int>{600, 281, 95, 26}));
    EXPECT_EQ(button.text, "MIDI\xE2\x80\xA6");
    EXPECT_TRUE(status.accessibleName.empty());  // its text is what is read out
    EXPECT_FALSE(button.accessibleName.empty());
}

TEST_F(MidiFeatureTest, OpensAfterStartUpAndSaysWhatIsConnected) {
    // The fields are the source, the destination, the input channel, the output channel and
    // whether chords clicked on the screen are sent. Input channel 0 listens to every channel but
    // 10.
    settings.stored = MidiChoice{"Player:out", "Keyboard:in", 0, 1, false};
    Start();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(port->connectedSource, "Player:out");
    EXPECT_EQ(port->connectedDestination, "Keyboard:in");
    EXPECT_EQ(Status(), "MIDI: Player:out");
    EXPECT_TRUE(warnings.empty());
}

// The stored choice is what the settings return at the start; connected is the port expected
// afterwards, with an empty string for none.
struct StartCase {
    const char* name;
    std::optional<MidiChoice> stored;
    std::vector<MidiEndpoint> sources;
    std::string connected;
    std::string status;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

// The flag of an endpoint separates keyboards from programs. With nothing stored, a port is
// connected only if exactly one source is flagged: one keyboard beside a player is taken, two
// keyboards are not. In the last case the port is matched by its full UTF-8 name, and only the
// status text is reduced to Latin-1, with a question mark for the character that has no place
// there.
const StartCase StartCases[] = {
    {"OneKeyboardAndNothingChosen",
     std::nullopt,
     {{"Keyboard:out", true}, {"Player:out", false}},
     "Keyboard:out",
     "MIDI: Keyboard:out"},
    {"TwoKeyboardsAndNothingChosen",
     std::nullopt,
     {{"A:out", true}, {"B:out", true}},
     "",
     "MIDI: kein Eingang"},
    {"OnlyProgramsAndNothingChosen",
     std::nullopt,
     {{"Player:out", false}},
     "",
     "MIDI: kein Eingang"},
    {"KeineChosenBeforeOneKeyboard",
     MidiChoice{},
     {{"Keyboard:out", true}},
     "",
     "MIDI: kein Eingang"},
    {"ChosenPortGone",
     MidiChoice{"Old:out", "", 0, 1, false},
     {{"Keyboard:out", true}},
     "",
     "MIDI: Old:out fehlt"},
    {"NameOutsideLatin1",
     MidiChoice{"Cl\xC3\xA9 \xE2\x99\xAB:out", "", 0, 1, false},
     {{"Cl\xC3\xA9 \xE2\x99\xAB:out", false}},
     "Cl\xC3\xA9 \xE2\x99\xAB:out",
     "MIDI: Cl\xE9 ?:out"},
};

// Deriving from both classes gives the table-driven test the whole fixture and GetParam together.
class StartChoiceTest : public MidiFeatureTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartChoiceTest, ConnectsAsListed) {
    settings.stored = GetParam().stored;
    port->sources = GetParam().sources;
    Start();
    EXPECT_EQ(port->connectedSource, GetParam().connected);
    EXPECT_EQ(Status(), GetParam().status);
    EXPECT_EQ(settings.saves, 0);  // only the user's own choice is remembered
}

INSTANTIATE_TEST_SUITE_P(Cases, StartChoiceTest, ::testing::ValuesIn(StartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiFeatureTest, NoMidiSystemSaysSoOnceAndTheWindowWorks) {
    systemThere = false;
    Start();
    EXPECT_EQ(Status(), Unavailable);
    // The dialog opens on each click although there is nothing to list, but the failure is warned
    // of only once.
    Click(MidiButton);
    Click(MidiButton);
    EXPECT_EQ(dialog.asked, 2);
    EXPECT_FALSE(dialog.shownAvailable);
    EXPECT_TRUE(dialog.shownSources.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("MIDI nicht verf\xC3\xBCgbar"), std::string::npos);
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SystemTimerId), 0u);  // nothing is wanted
    Click(7);                                                             // the front part of e
    EXPECT_EQ(Field(ChordTitleField), "E");
}

TEST_F(MidiFeatureTest, NoSignOfMidiMeansNoLoadingUntilAsked) {
    sign = 0;
    Start();
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(Status(), Unavailable);
    EXPECT_TRUE(warnings.empty());  // nothing was wanted of MIDI, so nothing is said
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SystemTimerId), 0u);  // nor looked for
    dialog.answer = MidiChoice{"Keyboard:out", "", 0, 1, false};
    // Pressing the button tries to open MIDI even though the sign is still 0, so the sign holds
    // back only the automatic opening.
    Click(MidiButton);
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(dialog.shownAvailable);
    EXPECT_EQ(Status(), "MIDI: Keyboard:out");
}

// A choice remembered and no MIDI system at start-up (the JACK server started after the
// program): the status names the port missing, the machine is looked at once a second without
// opening anything, and the system that appears is opened and connected as at start-up.
TEST_F(MidiFeatureTest, ASystemThatAppearsLaterIsOpenedWithTheRememberedChoice) {
    sign = 0;
    systemThere = false;
    settings.stored = MidiChoice{"Player:out", "Keyboard:in", 3, 2, true};
    Start();
    EXPECT_EQ(Status(), "MIDI: Player:out fehlt");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("sobald"), std::string::npos) << warnings[0];
    // The timer has to start itself again after each look. With the sign at 0 the looks lead to no
    // opening attempt, so the count of openings stays at 0.
    for (int second = 0; second < 3; ++second) {
        ASSERT_EQ(fake.runningTimers.count(MidiFeature::SystemTimerId), 1u);
        EXPECT_EQ(fake.runningTimers.at(MidiFeature::SystemTimerId), 1000);
        RunOut(MidiFeature::SystemTimerId);
    }
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(Status(), "MIDI: Player:out fehlt");

    sign = 42;
    systemThere = true;
    RunOut(MidiFeature::SystemTimerId);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(port->connectedSource, "Player:out");
    EXPECT_EQ(port->connectedDestination, "Keyboard:in");
    EXPECT_EQ(Status(), "MIDI: Player:out");
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SystemTimerId), 0u);
    // The low half of the status byte counts channels from 0, so 0x92 is a note-on for channel 3.
    // The two later notes carry no status byte of their own and use the first one.
    Play({0x92, 57, 100, 60, 100, 64, 100});  // the remembered channel 3
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "Am");
    port->sent.clear();
    Click(7);  // e, Moll as the Am left it: dis,e, sent on the remembered channel 2
    // 0x91 addresses channel 2, the stored output channel, while the input above came in on
    // channel 3: the two settings are independent.
    EXPECT_EQ(port->sent, (Messages{{0x91, 39, 100}, {0x91, 40, 100}}));
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(settings.saves, 0);
}

// A sign of MIDI that does not answer (a socket a killed server left behind) is tried again
// once, then only when it changes: a server started anew makes its socket anew.
TEST_F(MidiFeatureTest, ASignThatDoesNotAnswerIsTriedAgainOnlyWhenItChanges) {
    sign = 5;
    systemThere = false;
    settings.stored = MidiChoice{"", "Keyboard:in", 0, 1, true};
    Start();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(Status(), "MIDI: Keyboard:in fehlt");
    ASSERT_EQ(warnings.size(), 1u);
    for (int second = 0; second < 4; ++second) RunOut(MidiFeature::SystemTimerId);
    // The limit includes the attempt made at start-up. The timer goes on running after that, since
    // every RunOut above needs it, but the later ticks open nothing.
    EXPECT_EQ(opens, MidiFeature::TriesPerSign);
    // A different value of the sign starts the count of attempts afresh, so the next tick opens
    // again.
    sign = 6;
    systemThere = true;
    RunOut(MidiFeature::SystemTimerId);
    EXPECT_EQ(opens, MidiFeature::TriesPerSign + 1);
    EXPECT_EQ(port->connectedDestination, "Keyboard:in");
    EXPECT_EQ(Status(), "MIDI: kein Eingang");
    EXPECT_EQ(warnings.size(), 1u);
}

// A choice made in the dialog while there is no MIDI system puts MIDI in use all the same.
TEST_F(MidiFeatureTest, AChoiceMadeWithoutASystemIsConnectedWhenOneAppears) {
    sign = 0;
    systemThere = false;
    Start();
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SystemTimerId), 0u);
    dialog.answer = MidiChoice{"Keyboard:out", "", 0, 1, false};
    Click(MidiButton);
    // The click itself tried to open the system and failed, which is where the single warning
    // comes from. The choice is kept all the same and now keeps the system timer going.
    EXPECT_FALSE(dialog.shownAvailable);
    EXPECT_EQ(Status(), "MIDI: Keyboard:out fehlt");
    EXPECT_EQ(fake.runningTimers.at(MidiFeature::SystemTimerId), 1000);
    sign = 9;
    systemThere = true;
    RunOut(MidiFeature::SystemTimerId);
    EXPECT_EQ(port->connectedSource, "Keyboard:out");
    EXPECT_EQ(Status(), "MIDI: Keyboard:out");
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(MidiFeatureTest, DialogListsWhatIsThereNowAndTheChoiceIsKept) {
    Start();
    dialog.answer = std::nullopt;
    Click(MidiButton);
    EXPECT_EQ(dialog.shownSources.size(), 2u);
    EXPECT_EQ(settings.saves, 0);

    // No notice is sent for the new port. It is listed anyway, because the dialog gets the ports
    // as they are at the moment of the click.
    port->sources.push_back({"Later:out", true});  // plugged in meanwhile
    const MidiChoice choice{"Later:out", "Keyboard:in", 5, 9, true};
    dialog.answer = choice;
    Click(MidiButton);
    EXPECT_EQ(dialog.shownSources.size(), 3u);
    // The dialog is shown the keyboard that was connected automatically as the current choice,
    // although it was never saved.
    EXPECT_EQ(dialog.shownChoice.source, "Keyboard:out");
    EXPECT_EQ(port->connectedSource, "Later:out");
    EXPECT_EQ(port->connectedDestination, "Keyboard:in");
    EXPECT_EQ(settings.stored, choice);
    EXPECT_EQ(feature.Choice(), choice);
    EXPECT_EQ(Status(), "MIDI: Later:out");
}

// Chords played on the keyboard, for a family, with what the window then shows.
struct PlayCase {
    const char* name;
    int family;
    std::vector<int> notes;
    const char* title;  // second lines of the result fields, "" when they keep "Akkord"
    const char* keys;
    const char* status;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

const PlayCase PlayCases[] = {
    {"FullMinorSeventhOnCasio",
     Casio,
     {55, 60, 63, 70, 72},
     "Cm7",
     "c,d,e,f",
     "MIDI: Keyboard:out"},
    {"YamahaFingeringOfCm7", Yamaha, {46, 47, 48}, "Cm7", "ais,h,c", "MIDI: Keyboard:out"},
    {"RolandMajorSeventh", Roland, {65, 69, 72, 76}, "F maj7", "e,f", "MIDI: Keyboard:out"},
    {"HonerDiminished", Honer, {62, 65, 68}, "Dm\xB0", "cis,c,d", "MIDI: Keyboard:out"},
    {"MajorSeventhOnYamaha", Yamaha, {60, 64, 67, 71}, "", "", "C maj7 fehlt bei dieser Marke"},
    {"NoChord", Casio, {60, 66}, "", "", "kein Akkord: c,fis"},
};

class PlayTest : public MidiFeatureTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayTest, ShowsThePlayedChord) {
    const PlayCase& c = GetParam();
    Start();
    ChooseFamily(c.family);
    // Kept as the whole text, caption included, to prove that a chord that is not taken leaves the
    // field as it was.
    const std::string titleBefore = fake.At(ChordTitleField).text;
    PlayChord(c.notes);
    if (*c.title) {
        EXPECT_EQ(Field(ChordTitleField), c.title);
        EXPECT_EQ(Field(KeysField), c.keys);
    } else {
        EXPECT_EQ(fake.At(ChordTitleField).text, titleBefore);
    }
    EXPECT_EQ(Status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayTest, ::testing::ValuesIn(PlayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiFeatureTest, RecognisedOnlyOnceTheNotesAreStill) {
    Start();
    const std::string before = fake.At(ChordTitleField).text;
    // The second message is cut after its note number and its velocity comes with the next call,
    // so the bytes must be joined across calls. Only then is note 63 down, and with 67 it
    // completes Cm.
    Play({0x90, 60, 100, 0x90, 63});
    Play({100});
    EXPECT_EQ(fake.runningTimers.at(MidiFeature::SettleTimerId), 40);
    EXPECT_EQ(fake.At(ChordTitleField).text, before);
    Play({0x90, 67, 100});
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "Cm");
    // Letting go changes nothing.
    Play({0x80, 60, 0, 63, 0, 67, 0});
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SettleTimerId), 0u);
    EXPECT_EQ(Field(ChordTitleField), "Cm");
}

// Chords taken, then let go in every order, all at once or one key after another with the keys
// still down given time to settle: the window stays as the chord left it, and nothing waits to
// be recognised.
struct ReleaseCase {
    const char* name;
    std::vector<int> notes;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

const ReleaseCase ReleaseCases[] = {
    {"AMinor", {57, 60, 64}},
    {"G7", {55, 59, 62, 65}},
    {"FOverABassC", {36, 65, 69, 72}},
};

// Indexed by the family constant when the test names are built, so the order here must follow the
// values of those constants.
const char* const FamilyNames[] = {"Yamaha", "Casio", "Roland", "Honer"};

// Every chord is combined with four families and both ways of letting go, which makes 3 * 4 * 2 =
// 24 tests.
class ReleaseTest : public MidiFeatureTest,
                    public ::testing::WithParamInterface<std::tuple<ReleaseCase, int, bool>> {};

TEST_P(ReleaseTest, LettingGoChangesNothing) {
    const auto& [chord, family, oneByOne] = GetParam();
    Start();
    ChooseFamily(family);
    // The notes must be listed in ascending order, because next_permutation starts from here and
    // ends after the last order. Three notes give 6 rounds and four give 24, each taking the chord
    // anew.
    std::vector<int> order = chord.notes;
    do {
        std::vector<std::uint8_t> on;
        for (int n : chord.notes) on.insert(on.end(), {0x90, static_cast<std::uint8_t>(n), 90});
        Play(on);
        RunOut(MidiFeature::SettleTimerId);
        const std::string title = fake.At(ChordTitleField).text;
        const std::string keys = fake.At(KeysField).text;
        const std::string status = Status();
        ASSERT_NE(title.find('\r'), std::string::npos) << "no chord taken";
        std::vector<std::uint8_t> off;
        for (int n : order) {
            off.insert(off.end(), {0x80, static_cast<std::uint8_t>(n), 0});
            // When the keys go all at once, the messages only collect here and are played together
            // after the loop. Key by key, each is played alone and the list emptied, so that the
            // final Play brings no bytes.
            if (!oneByOne) continue;
            Play(off);
            off.clear();
            EXPECT_EQ(fake.runningTimers.count(MidiFeature::SettleTimerId), 0u);
        }
        Play(off);
        EXPECT_EQ(fake.runningTimers.count(MidiFeature::SettleTimerId), 0u);
        EXPECT_EQ(fake.At(ChordTitleField).text, title);
        EXPECT_EQ(fake.At(KeysField).text, keys);
        // Ends at the first failing order, since the others would most likely repeat the same
        // message.
        EXPECT_EQ(Status(), status);
    } while (!HasFailure() && std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleaseTest,
                         ::testing::Combine(::testing::ValuesIn(ReleaseCases),
                                            ::testing::Values(Yamaha, Casio, Roland, Honer),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    FamilyNames[std::get<1>(info.param)] +
                                    (std::get<2>(info.param) ? "OneByOne" : "AllAtOnce");
                         });

// Keys held before (a bass, or a note whose note-off was lost) that make the whole no chord are
// left out, and the status says which.
struct HeldOverCase {
    const char* name;
    int family;
    std::vector<int> before;
    std::vector<int> chord;
    const char* title;
    const char* status;
};

void PrintTo(const HeldOverCase& c, std::ostream* os) {
    *os << c.name;
}

// In the first case c is down when g, h, d and f are pressed. All five make no chord, so the new
// four are taken as G7 and c is reported. In the last case c, e and g together are C, so nothing
// is left out.
const HeldOverCase HeldOverCases[] = {
    {"G7OverABassC", Yamaha, {48}, {55, 59, 62, 65}, "G7", "ignoriert: c"},
    {"G7OverABassCOnCasio", Casio, {36}, {67, 71, 74, 77}, "G7", "ignoriert: c"},
    {"DmOverAStuckCis", Roland, {61}, {62, 65, 69}, "Dm", "ignoriert: cis"},
    {"ChordWithTheBassIsTakenWhole", Yamaha, {48}, {64, 67}, "C", "MIDI: Keyboard:out"},
};

class HeldOverTest : public MidiFeatureTest, public ::testing::WithParamInterface<HeldOverCase> {};

TEST_P(HeldOverTest, TakesTheKeysJustPressed) {
    const HeldOverCase& c = GetParam();
    Start();
    ChooseFamily(c.family);
    for (int n : c.before) Play({0x90, static_cast<std::uint8_t>(n), 80});
    // Settling here is what makes these notes count as held before. Without it they would form one
    // group with the chord that follows.
    RunOut(MidiFeature::SettleTimerId);
    std::vector<std::uint8_t> on;
    for (int n : c.chord) on.insert(on.end(), {0x90, static_cast<std::uint8_t>(n), 90});
    Play(on);
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), c.title);
    EXPECT_EQ(Status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldOverTest, ::testing::ValuesIn(HeldOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiFeatureTest, NotesThatAreNoChordEvenAloneAreAllNamed) {
    Start();
    ChooseFamily(Casio);
    Play({0x90, 43, 80});
    RunOut(MidiFeature::SettleTimerId);
    // Neither g, c and fis together nor the newly pressed c and fis make a chord. The status then
    // names all held notes from the lowest up.
    Play({0x90, 60, 90, 66, 90});
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Status(), "kein Akkord: g,c,fis");
}

TEST_F(MidiFeatureTest, DrumsOnChannelTenDoNotMixIntoTheChord) {
    Start();  // nothing chosen yet: the input channel is "alle außer 10"
    // 0x99 is a note-on for channel 10 and 0x90 for channel 1. The status byte changes twice
    // within one delivery, so the channel has to be followed note by note.
    Play({0x99, 36, 100, 42, 100, 0x90, 57, 100, 60, 100, 64, 100, 0x99, 38, 100});
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "Am");
    EXPECT_EQ(Status(), "MIDI: Keyboard:out");
}

// A chosen source that goes away is said missing; when it comes back it is connected by itself,
// on the MIDI system's notice or, where the system tells nothing, when it is next looked for.
TEST_F(MidiFeatureTest, AChosenSourceThatComesBackIsConnectedAgain) {
    settings.stored = MidiChoice{"Player:out", "", 0, 1, false};
    Start();
    EXPECT_EQ(port->connectedSource, "Player:out");
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::LookTimerId), 0u);

    port->RemoveSource("Player:out");
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: Player:out fehlt");
    // The look timer runs while the chosen source is missing even on a system that sends notices,
    // and stops once the source is connected again.
    EXPECT_EQ(fake.runningTimers.at(MidiFeature::LookTimerId), 1000);

    port->sources.push_back({"Player:out", false});
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(port->connectedSource, "Player:out");
    EXPECT_EQ(Status(), "MIDI: Player:out");
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::LookTimerId), 0u);
}

// While the chosen keyboard is missing, what others still connect to the input plays on, and
// the status says both.
TEST_F(MidiFeatureTest, AMissingSourceBesideOthersFeedingTheInputIsSaidWithThem) {
    settings.stored = MidiChoice{"Player:out", "", 0, 1, false};
    Start();
    port->outsideFeeds = {"Sequencer:out"};
    port->RemoveSource("Player:out");
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: Player:out fehlt; +1 andere");
    port->outsideFeeds.push_back("Arpeggiator:out");
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: Player:out fehlt; +2 andere");
    Play({0x90, 62, 100, 66, 100, 69, 100});
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "D");

    port->sources.push_back({"Player:out", false});
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: Player:out +2");
}

// A MIDI system that tells nothing of its ports is looked at once a second while a port is
// chosen.
TEST_F(MidiFeatureTest, WithoutNoticesTheChosenSourceIsLookedFor) {
    port->tellsChanges = false;
    settings.stored = MidiChoice{"Player:out", "", 0, 1, false};
    Start();
    port->RemoveSource("Player:out");
    RunOut(MidiFeature::LookTimerId);
    EXPECT_EQ(Status(), "MIDI: Player:out fehlt");
    port->sources.push_back({"Player:out", false});
    RunOut(MidiFeature::LookTimerId);
    EXPECT_EQ(port->connectedSource, "Player:out");
    EXPECT_EQ(Status(), "MIDI: Player:out");
    // Without notices the timer keeps running even while connected, as it is the only way to find
    // out that the port has gone.
    EXPECT_EQ(fake.runningTimers.at(MidiFeature::LookTimerId), 1000);
    Play({0x90, 62, 100, 66, 100, 69, 100});
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "D");
}

TEST_F(MidiFeatureTest, OkWithTheSameChoiceConnectsWhatIsNotConnected) {
    const MidiChoice choice{"Player:out", "", 0, 1, false};
    settings.stored = choice;
    Start();
    // The port stays listed and only its connection is dropped. The status therefore says that
    // there is no input, not that the port is missing, and nothing reconnects it until the user
    // confirms the dialog.
    port->connectedSource.clear();  // disconnected by another program
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: kein Eingang");
    dialog.answer = choice;
    Click(MidiButton);
    EXPECT_EQ(port->connectedSource, "Player:out");
    EXPECT_EQ(Status(), "MIDI: Player:out");
    // Once connected, OK again leaves the connection alone.
    const int connects = port->sourceConnects;
    Click(MidiButton);
    EXPECT_EQ(port->sourceConnects, connects);
}

TEST_F(MidiFeatureTest, StatusNamesWhatOthersConnectedToTheInput) {
    settings.stored = MidiChoice{};
    Start();
    EXPECT_EQ(Status(), "MIDI: kein Eingang");
    // The status names the first feed of the input and counts the rest. With Player:out connected
    // by the program and two feeds from outside, it reads "Player:out +2".
    port->outsideFeeds = {"Sequencer:out"};
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: Sequencer:out");
    port->outsideFeeds.push_back("Arpeggiator:out");
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: Sequencer:out +1");
    dialog.answer = MidiChoice{"Player:out", "", 0, 1, false};
    Click(MidiButton);
    EXPECT_EQ(Status(), "MIDI: Player:out +2");
}

// The input does not tell its senders apart: when one of them goes away (or another comes),
// what was held is forgotten, so a note whose note-off went with its sender blocks nothing.
TEST_F(MidiFeatureTest, KeysHeldByASenderThatWentAwayAreForgotten) {
    settings.stored = MidiChoice{"Keyboard:out", "", 0, 1, false};
    port->outsideFeeds = {"Sequencer:out"};
    Start();
    Play({0x90, 61, 100, 66, 100});  // the sequencer's, never let go
    RunOut(MidiFeature::SettleTimerId);
    port->outsideFeeds.clear();
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    const std::int64_t pressed = now;
    Play({0x90, 62, 100, 65, 100, 69, 100});
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "Dm");
    EXPECT_EQ(Status(), "MIDI: Keyboard:out");                // nothing left out
    EXPECT_EQ(now - pressed, MidiInput::SettleMilliseconds);  // nothing held to wait for
}

// The split point chosen in the dialog: the right hand's chord above it leaves the chord.
TEST_F(MidiFeatureTest, TheChosenSplitPointLeavesTheKeysAboveItToTheMelody) {
    settings.stored = MidiChoice{"Keyboard:out", "", 0, 1, false, 60};
    Start();
    Play({0x90, 48, 100, 52, 100, 55, 100});
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "C");
    Play({0x90, 65, 100, 69, 100, 72, 100});
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SettleTimerId), 0u);
    EXPECT_EQ(Field(ChordTitleField), "C");
}

TEST_F(MidiFeatureTest, APortOfAnotherProgramComingLeavesTheChordsReport) {
    Start();
    ChooseFamily(Casio);
    PlayChord({60, 66});
    EXPECT_EQ(Status(), "kein Akkord: c,fis");
    // The notice concerns a port that nobody chose. Handling it must not rewrite the status, or
    // the report about the last chord would be lost.
    port->sources.push_back({"Other:out", false});
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "kein Akkord: c,fis");
}

// The MIDI server going away is said at once and in one line; when it is back, so are the
// connections, and what was held before counts no more.
TEST_F(MidiFeatureTest, AServerThatGoesAndComesBackIsSaidAndReconnected) {
    settings.stored = MidiChoice{"Player:out", "Keyboard:in", 0, 1, true};
    Start();
    Play({0x90, 48, 100});
    port->Tell(MidiPort::Notice::ServerLost);
    port->connectedSource.clear();
    port->connectedDestination.clear();
    Pump();
    EXPECT_EQ(Status(), "MIDI: JACK fehlt");
    EXPECT_EQ(fake.announcements, std::vector<std::string>{"MIDI: JACK fehlt"});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("JACK-Server"), std::string::npos);
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SettleTimerId), 0u);

    port->Tell(MidiPort::Notice::ServerBack);
    Pump();
    EXPECT_EQ(port->connectedSource, "Player:out");
    EXPECT_EQ(port->connectedDestination, "Keyboard:in");
    EXPECT_EQ(Status(), "MIDI: Player:out");
    const std::vector<std::string> said = {"MIDI: JACK fehlt", "MIDI: Player:out"};
    EXPECT_EQ(fake.announcements, said);
    Play({0x90, 55, 100, 59, 100, 62, 100, 65, 100});
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "G7");  // the c held before the loss is forgotten
    EXPECT_EQ(Status(), "MIDI: Player:out");
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(MidiFeatureTest, AChoiceMadeWhileTheServerIsGoneTakesEffectWhenItIsBack) {
    settings.stored = MidiChoice{"Player:out", "", 0, 1, true};
    Start();
    port->Tell(MidiPort::Notice::ServerLost);
    port->connectedSource.clear();
    Pump();
    dialog.answer = MidiChoice{"Keyboard:out", "Keyboard:in", 0, 5, true};
    Click(MidiButton);
    EXPECT_EQ(Status(), "MIDI: JACK fehlt");
    port->Tell(MidiPort::Notice::ServerBack);
    Pump();
    EXPECT_EQ(port->connectedSource, "Keyboard:out");
    EXPECT_EQ(port->connectedDestination, "Keyboard:in");
    port->sent.clear();
    Click(7);  // e: note 40 on channel 5
    EXPECT_EQ(port->sent, (Messages{{0x94, 40, 100}}));
}

TEST_F(MidiFeatureTest, PlayedChordsSetTheBoxesAsClicksWould) {
    Start();
    // The maj7 box is visible only for Roland, so this family is needed to see it set and cleared.
    ChooseFamily(Roland);
    PlayChord({60, 64, 67, 71});  // C maj7
    EXPECT_EQ(fake.At(MajorSeventhBox).state, 1);
    EXPECT_EQ(fake.At(MinorBox).state, 0);
    PlayChord({60, 63, 67, 70});  // Cm7: "maj7" goes, "Moll" and "7th." come
    EXPECT_EQ(fake.At(MajorSeventhBox).state, 0);
    EXPECT_EQ((std::vector<int>{fake.At(MinorBox).state, fake.At(SeventhBox).state}),
              (std::vector<int>{1, 1}));
    PlayChord({62, 66, 69});  // D
    EXPECT_EQ((std::vector<int>{fake.At(MinorBox).state, fake.At(SeventhBox).state}),
              (std::vector<int>{0, 0}));
    EXPECT_EQ(Field(ChordTitleField), "D");
}

TEST_F(MidiFeatureTest, ChannelChosenForInput) {
    settings.stored = MidiChoice{"Keyboard:out", "", 3, 1, false};
    Start();
    Play({0x90, 60, 100, 64, 100, 67, 100});  // channel 1: not listened to
    // Notes outside the chosen channel do not even start the settle timer.
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SettleTimerId), 0u);
    Play({0x92, 57, 100, 60, 100, 64, 100});  // channel 3
    RunOut(MidiFeature::SettleTimerId);
    EXPECT_EQ(Field(ChordTitleField), "Am");
}

TEST_F(MidiFeatureTest, ScreenChordsAreSentWhenAskedAndLetGo) {
    settings.stored = MidiChoice{"", "Keyboard:in", 0, 2, true};
    Start();
    Click(MinorBox);  // Yamaha, root c, Moll: ais,c' = picture keys 10 and 12
    // A note number is 36 plus the picture key: 10 gives 46 and 12 gives 48.
    EXPECT_EQ(port->sent, (Messages{{0x91, 46, 100}, {0x91, 48, 100}}));
    EXPECT_EQ(fake.runningTimers.at(MidiFeature::ReleaseTimerId), 300);
    port->sent.clear();
    // Clicked before the release timer has run out, so the keys of the first chord are still
    // sounding. Their note-offs must go out ahead of the new note-ons.
    Click(7);  // e, Moll: dis,e
    EXPECT_EQ(port->sent,
              (Messages{{0x81, 46, 64}, {0x81, 48, 64}, {0x91, 39, 100}, {0x91, 40, 100}}));
    port->sent.clear();
    RunOut(MidiFeature::ReleaseTimerId);
    EXPECT_EQ(port->sent, (Messages{{0x81, 39, 64}, {0x81, 40, 64}}));
}

// A keyboard with its MIDI echo on sends back what it was sent, some time later, on the channel
// it was sent on or on its own: the keys sent are not taken for the player's.
struct EchoCase {
    int afterMilliseconds;
    std::uint8_t channelBits;  // 0 for channel 1, as sent
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.afterMilliseconds << " ms later on channel " << c.channelBits + 1;
}

class EchoTest : public MidiFeatureTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(EchoTest, TheKeysSentComeBackAsNothing) {
    settings.stored = MidiChoice{"Keyboard:out", "Keyboard:in", HeldNotes::AllChannels, 1, true};
    Start();
    Click(MinorBox);  // Cm on a YAMAHA: ais,c' sent
    ASSERT_EQ(port->sent, (Messages{{0x90, 46, 100}, {0x90, 48, 100}}));
    const std::string status = Status();
    const auto channel = GetParam().channelBits;
    now += GetParam().afterMilliseconds;
    Play({static_cast<std::uint8_t>(0x90 | channel), 46, 100, 48, 100});
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SettleTimerId), 0u);
    RunOut(MidiFeature::ReleaseTimerId);
    now += GetParam().afterMilliseconds;
    Play({static_cast<std::uint8_t>(0x80 | channel), 46, 0, 48, 0});
    EXPECT_EQ(Field(ChordTitleField), "Cm");
    EXPECT_EQ(Status(), status);
    // The player's own keys a moment later are played, the same ones too.
    now += 10;
    PlayChord({57, 60, 64});
    EXPECT_EQ(Field(ChordTitleField), "Am");
    PlayChord({46, 48});
    EXPECT_NE(Field(ChordTitleField), "Am");
}

INSTANTIATE_TEST_SUITE_P(Cases, EchoTest,
                         ::testing::Values(EchoCase{1, 0}, EchoCase{70, 0}, EchoCase{200, 0},
                                           EchoCase{200, 3}),
                         [](const auto& info) {
                             return "After" + std::to_string(info.param.afterMilliseconds) +
                                    "MsOnChannel" + std::to_string(info.param.channelBits + 1);
                         });

TEST_F(MidiFeatureTest, KeysLikeTheSentOnesLongAfterAreThePlayers) {
    settings.stored = MidiChoice{"Keyboard:out", "Keyboard:in", 0, 1, true};
    Start();
    Click(MinorBox);  // ais,c' sent, let go 300 ms later
    RunOut(MidiFeature::ReleaseTimerId);
    now += SentEchoes::EchoMilliseconds + 1;
    Play({0x90, 46, 100, 48, 100});
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SettleTimerId), 1u);
}

TEST_F(MidiFeatureTest, AChoiceNotKeptIsSaidBelowTheConnectionUntilOneIsKept) {
    Start();
    settings.problem = "kein Platz";
    dialog.answer = MidiChoice{"Player:out", "", 0, 1, false};
    Click(MidiButton);
    EXPECT_EQ(port->connectedSource, "Player:out");  // it applies all the same
    EXPECT_EQ(Status(), "MIDI: Player:out\nnicht behalten: kein Platz");
    PlayChord({60, 64, 67});  // a chord taken leaves the connection shown
    EXPECT_EQ(Status(), "MIDI: Player:out\nnicht behalten: kein Platz");
    ChooseFamily(Casio);
    PlayChord({60, 66});  // a report on the keys stands alone
    EXPECT_EQ(Status(), "kein Akkord: c,fis");
    port->RemoveSource("Player:out");
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: Player:out fehlt\nnicht behalten: kein Platz");
    settings.problem.clear();
    dialog.answer = MidiChoice{"Keyboard:out", "", 0, 1, false};
    Click(MidiButton);
    EXPECT_EQ(Status(), "MIDI: Keyboard:out");
}

TEST_F(MidiFeatureTest, NothingIsSentWithoutTheTickOrForPlayedChords) {
    settings.stored = MidiChoice{"Keyboard:out", "Keyboard:in", 0, 1, false};
    Start();
    Click(7);
    EXPECT_TRUE(port->sent.empty());
    // With the tick set a click would be sent, so the empty list below shows that a played chord
    // is not sent back out.
    dialog.answer = MidiChoice{"Keyboard:out", "Keyboard:in", 0, 1, true};
    Click(MidiButton);
    PlayChord({60, 64, 67});
    EXPECT_EQ(Field(ChordTitleField), "C");
    EXPECT_TRUE(port->sent.empty());
}

TEST_F(MidiFeatureTest, ExitLetsGoOfSoundingKeysAndClosesThePort) {
    // No destination is chosen, yet the messages can be checked, because the fake port records
    // whatever is sent whether connected or not.
    settings.stored = MidiChoice{"", "", 0, 1, true};
    Start();
    Click(7);
    port->sent.clear();
    ShutDown(app);
    EXPECT_EQ(port->sent, (Messages{{0x80, 40, 64}}));
    // PortHandle has no destructor that closes the fake, so this holds only if the feature calls
    // Close while shutting down.
    EXPECT_FALSE(port->open);
}

// Played chords, clicks and family changes in random order: the rules of the boxes hold after
// every event.
TEST_F(MidiFeatureTest, BoxRulesHoldWithPlayedChordsAmongClicks) {
    const char* env = std::getenv("MELVORA_MIDI_SEED");
    // An unset or empty variable gives a random seed. The seed is printed either way, so that a
    // failing run can be repeated exactly.
    const unsigned seed = (env && *env) ? static_cast<unsigned>(std::strtoul(env, nullptr, 10))
                                        : std::random_device{}();
    std::printf("MIDI feature storm: seed %u (repeat with MELVORA_MIDI_SEED=%u)\n", seed, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Draws from 0 to n - 1, so n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Semitone steps from the root: full chords such as {0, 4, 7}, short fingerings such as {-1,
    // 0}, and shapes that need not be a chord for every family.
    const std::vector<std::vector<int>> shapes = {
        {0, 4, 7}, {0, 3, 7}, {0, 4, 7, 10}, {0, 3, 7, 10}, {0, 4, 7, 11}, {0, 3, 6}, {0},
        {-1, 0},   {-2, 0},   {0, 2},        {0, 2, 4},     {-2, 0, 3},    {0, 7}};
    Start();
    for (int step = 0; step < 400 && !HasFailure(); ++step) {
        switch (pick(5)) {
            case 0: {
                std::vector<int> notes;
                const int root = 36 + pick(48);
                // Each note is moved up an octave at random. Roots run from 36 to 83, so the notes
                // stay between 34 and 83 + 11 + 12 = 106, within the MIDI range.
                for (int i :
                     shapes[static_cast<std::size_t>(pick(static_cast<int>(shapes.size())))])
                    notes.push_back(root + i + 12 * pick(2));
                PlayChord(notes);
                break;
            }
            case 1:
                Click(1 + pick(27));
                break;
            case 2:
                Click(pick(2) ? MinorBox : SeventhBox);
                break;
            case 3:
                // The step does nothing while the box is hidden, as a user could not click it
                // then.
                if (!fake.At(MajorSeventhBox).hidden) Click(MajorSeventhBox);
                break;
            default:
                ChooseFamily(pick(4));
        }
        const int minor = fake.At(MinorBox).state, seventh = fake.At(SeventhBox).state,
                  maj7 = fake.At(MajorSeventhBox).state, family = fake.At(BrandBox).state;
        // A ticked box requires its latch to be set, but not the other way round: a latch that is
        // set while its box is clear is no failure here.
        EXPECT_TRUE(!seventh || app.seventhLatch == 1) << "step " << step;
        EXPECT_TRUE(!maj7 || app.majorSeventhLatch == 1) << "step " << step;
        EXPECT_FALSE(app.seventhLatch && app.majorSeventhLatch) << "step " << step;
        EXPECT_FALSE(seventh && maj7) << "step " << step;
        EXPECT_FALSE(minor && maj7) << "step " << step;
        EXPECT_EQ(fake.At(MajorSeventhBox).hidden == 0, family == Roland) << "step " << step;
        // The condition takes in the family and the minor box together: only Honer with minor
        // ticked shows "verm.", any other combination shows "7th."
        EXPECT_EQ(fake.At(SeventhBox).text, family == Honer && minor ? "verm." : "7th.")
            << "step " << step;
        EXPECT_GE(app.rootIndex, 1);
        EXPECT_LE(app.rootIndex, 17);
    }
}

// A chord played in is said once the playing rests, and of a burst only the last; keys that
// make no chord, or one the family lacks, are said as the status writes them.
TEST_F(MidiFeatureTest, ChordsPlayedInAreSaidOnceThePlayingRests) {
    Start();
    ChooseFamily(Casio);
    fake.announcements.clear();  // the family's own result
    PlayChord({60, 64, 67});
    EXPECT_TRUE(fake.announcements.empty()) << "said before the playing rests";
    ASSERT_EQ(fake.runningTimers.count(MidiFeature::SpeakTimerId), 1u);
    EXPECT_EQ(fake.runningTimers.at(MidiFeature::SpeakTimerId), MidiFeature::SpeakMilliseconds);
    PlayChord({67, 70, 74});  // Gm, before the C was said
    RunOut(MidiFeature::SpeakTimerId);
    EXPECT_EQ(fake.announcements, std::vector<std::string>{"Gm, Tasten g, a, Moll"});

    Play({0x90, 60, 90, 66, 90});
    RunOut(MidiFeature::SettleTimerId);
    RunOut(MidiFeature::SpeakTimerId);
    Play({0x80, 60, 0, 66, 0});
    ChooseFamily(Yamaha);
    fake.announcements.pop_back();  // the family's own result
    PlayChord({60, 64, 67, 71});
    RunOut(MidiFeature::SpeakTimerId);
    const std::vector<std::string> said = {"Gm, Tasten g, a, Moll", "kein Akkord: c,fis",
                                           "C maj7 fehlt bei dieser Marke"};
    EXPECT_EQ(fake.announcements, said);
}

// With "Gespielte Akkorde ansagen" unticked chords played in are shown and not said.
TEST_F(MidiFeatureTest, ChordsPlayedInAreNotSaidWhenSwitchedOff) {
    MidiChoice quiet{"Keyboard:out", "", 0, 1, false};
    quiet.speakChords = false;
    settings.stored = quiet;
    Start();
    PlayChord({57, 60, 64});
    EXPECT_EQ(Field(ChordTitleField), "Am");
    EXPECT_EQ(fake.runningTimers.count(MidiFeature::SpeakTimerId), 0u);
    EXPECT_TRUE(fake.announcements.empty());
}

}  // namespace
// An output that goes while only keys are sent to it (no input chosen) is named missing, and
// connected again when it is back.
TEST_F(MidiFeatureTest, AChosenOutputThatGoesIsNamedMissing) {
    settings.stored = MidiChoice{"", "Keyboard:in", 0, 1, true};
    Start();
    EXPECT_EQ(Status(), "MIDI: kein Eingang");
    port->destinations.clear();
    port->connectedDestination.clear();
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(Status(), "MIDI: Keyboard:in fehlt");
    port->destinations = {{"Keyboard:in", true}};
    port->Tell(MidiPort::Notice::PortsChanged);
    Pump();
    EXPECT_EQ(port->connectedDestination, "Keyboard:in");
    EXPECT_EQ(Status(), "MIDI: kein Eingang");
}

}  // namespace melvora

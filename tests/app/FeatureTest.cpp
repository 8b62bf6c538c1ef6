#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Harness.h"
#include "app/Feature.h"
#include "ui/PanelLayout.h"

namespace melvora::testing {
namespace {

using Log = std::vector<std::string>;

struct Heard {
    std::string title;
    std::string firstSlotKey;
    ChordValues values;
    ChordOrigin origin;
};

// A feature that owns the events of one panel control, one timer and (optionally) MIDI input,
// and records what it is given. On MIDI input it selects `request` when one is set.
class RecordingFeature final : public Feature {
public:
    // Keeps a reference to the toolkit, which must outlive the feature.
    RecordingFeature(FakeToolkit& fake, int control, int timer)
        : fake_(fake), control_(control), timer_(timer) {}

    void Start(FeatureHost& host) override {
        startedAfter = fake_.Log().empty() ? "" : fake_.Log().back();
        panelFont = host.PanelFont();
        host.Panel().CreateButton(control_, 600, 281, 95, 26, u8"MIDI\u2026");
    }
    bool TakeEvent(FeatureHost& host, const FeatureEvent& event) override {
        offered.push_back({event.kind, event.control});
        const bool mine = (event.kind == ControlEvent && event.control == control_) ||
                          (event.kind == TimerEvent && event.control == timer_) ||
                          (event.kind == MidiInputEvent && takesMidi);
        if (!mine) return false;
        taken.push_back({event.kind, event.control});
        payloads.emplace_back(event.payload.begin(), event.payload.end());
        if (event.kind == MidiInputEvent && request) host.SelectChord(*request);
        return true;
    }
    void ChordChosen(FeatureHost&, ChordView chord, ChordOrigin origin) override {
        heard.push_back({chord.texts.titleText, chord.texts.slotKeys[0], chord.values, origin});
    }
    void ShutDown(FeatureHost&) override {
        windowOpenAtShutDown = fake_.windowOpen;
        ++shutDowns;
    }

    bool takesMidi = false;
    std::optional<ChordRequest> request;
    std::string startedAfter;
    FontHandle panelFont = 0;
    std::vector<std::pair<int, int>> offered, taken;
    std::vector<std::vector<unsigned char>> payloads;
    std::vector<Heard> heard;
    bool windowOpenAtShutDown = false;
    int shutDowns = 0;

private:
    FakeToolkit& fake_;
    int control_, timer_;
};

long Count(const Log& log, const std::string& call) {
    return std::count(log.begin(), log.end(), call);
}

// Runs the whole program once, from start-up to release, with a single feature registered.
TEST(Features, StartAfterTheWindowWithThePanelFontAndShutDownBeforeItGoes) {
    FakeToolkit fake;
    RecordingFeature feature(fake, MidiButton, 1);
    Feature* features[] = {&feature};
    // Asked for before the run, so that RunProgram comes to an end without any other input.
    fake.Close();
    EXPECT_EQ(RunProgram(fake, features), 0);
    // The panel font comes after the whole start-up, and the feature starts right after it.
    const Log& log = fake.Log();
    const auto font = std::find(log.begin(), log.end(), "LoadFontFace 3");
    ASSERT_NE(font, log.end());
    // Searches only from the font onwards: picture control 27 must not be made after it.
    EXPECT_EQ(std::find(font, log.end(), "CreatePictureControl 27"), log.end());
    EXPECT_EQ(feature.startedAfter, "LoadFontFace 3");
    EXPECT_EQ(fake.fontFaces.at(PanelFontId), "Arial 9");
    EXPECT_EQ(feature.panelFont, PanelFontId);
    EXPECT_EQ(feature.shutDowns, 1);
    EXPECT_TRUE(feature.windowOpenAtShutDown);
    EXPECT_TRUE(fake.released);
}

// The counterpart of the test above: with no features the font must be neither loaded nor kept.
TEST(Features, NoneRegisteredLoadsNoPanelFont) {
    FakeToolkit fake;
    fake.Close();
    EXPECT_EQ(RunProgram(fake), 0);
    EXPECT_EQ(Count(fake.Log(), "LoadFontFace 3"), 0);
    EXPECT_EQ(fake.fontFaces.count(PanelFontId), 0u);
}

TEST(Features, TheirEventsGoToTheOwnerAndRunNoChordCycle) {
    Harness h;
    // The second feature has its own control and timer and alone takes MIDI, so each event below
    // has at most one owner.
    RecordingFeature first(h.fake, MidiButton, 1), second(h.fake, ChartButton, 2);
    second.takesMidi = true;
    Feature* features[] = {&first, &second};
    StartFeatures(h.app, features);
    // Drops the calls of the start-up, so that the counts at the end concern only the events
    // raised here.
    h.fake.ClearLog();
    const unsigned char noteOn[] = {0x90, 60, 100};
    h.fake.Raise(MidiButton);
    h.fake.Raise(ChartButton);
    h.fake.Raise(350);  // a panel id nobody owns
    h.fake.StartTimer(2, 100);
    // Also shows that the timer was running; otherwise there would be no timer event to hand out.
    ASSERT_TRUE(h.fake.RunOutTimer(2));
    h.fake.PostEvent(MidiInputEvent, 0, noteOn);
    h.Run();
    using Events = std::vector<std::pair<int, int>>;
    EXPECT_EQ(first.taken, (Events{{ControlEvent, MidiButton}}));
    EXPECT_EQ(second.taken,
              (Events{{ControlEvent, ChartButton}, {TimerEvent, 2}, {MidiInputEvent, 0}}));
    // Offered in registration order: the first sees everything, the second what the first left.
    EXPECT_EQ(first.offered.size(), 5u);
    // Five events are raised: two controls, the id without an owner, a timer and MIDI. The first
    // feature keeps one of them, which leaves four.
    EXPECT_EQ(second.offered.size(), 4u);
    EXPECT_EQ(second.payloads.back(),
              std::vector<unsigned char>(std::begin(noteOn), std::end(noteOn)));
    // No resolution, no refresh, no result text, nothing heard.
    const Log& log = h.fake.Log();
    EXPECT_EQ(Count(log, "GetState 93"), 0);
    EXPECT_EQ(Count(log, "CreatePictureControl 1"), 0);
    EXPECT_EQ(Count(log, "SetText 101"), 0);
    EXPECT_TRUE(first.heard.empty());
    // A resolved major chord writes \"Dur\", as the selections further down show; the capitals are
    // the text from before any chord.
    EXPECT_EQ(h.Text(QualityField), "DUR");
}

TEST(Features, WithoutFeaturesTheirEventKindsChangeNothing) {
    Harness h;
    h.fake.ClearLog();
    const unsigned char noteOn[] = {0x90, 60, 100};
    h.fake.PostEvent(MidiInputEvent, 0, noteOn);
    h.fake.PostEvent(TimerEvent, 4, {});
    h.Run();
    // The whole log is compared, so not a single toolkit call may follow from either event.
    EXPECT_EQ(h.fake.Log(), Log{});
}

TEST(Features, HearEveryResolvedChordWithItsOriginAfterTheScreenShowsIt) {
    Harness h;
    RecordingFeature feature(h.fake, MidiButton, 1);
    feature.takesMidi = true;
    feature.request = ChordRequest{5, true, false, false};
    Feature* features[] = {&feature};
    StartFeatures(h.app, features);
    h.fake.Click(7);                // e from the screen
    h.fake.Raise(ChordTitleField);  // a control with no rule resolves nothing
    h.fake.PostEvent(MidiInputEvent, 0, {});
    h.Run();
    ASSERT_EQ(feature.heard.size(), 2u);
    EXPECT_EQ(feature.heard[0].title, "QTB-Akkord\rE");
    EXPECT_EQ(feature.heard[0].firstSlotKey, "e");  // the record before the refresh emptied it
    EXPECT_EQ(feature.heard[0].origin, ChordOrigin::Screen);
    // The same chords as values: root e (column 5), the keys at picture positions.
    EXPECT_EQ(feature.heard[0].values, (ChordValues{5, QualityId::Major, {4}, 1}));
    EXPECT_EQ(feature.heard[1].title, "QTB-Akkord\rEm");
    EXPECT_EQ(feature.heard[1].values, (ChordValues{5, QualityId::Minor, {3, 4}, 2}));
    EXPECT_EQ(feature.heard[1].origin, ChordOrigin::Midi);
    EXPECT_EQ(h.Text(ChordTitleField), "QTB-Akkord\rEm");
}

// Which control cycles the features hear of: a chord chosen (a key, even the one shown; a chord
// from outside) or changed; a cycle that leaves the chord as it was is no news. Raising the
// family list without a change is what focusing, opening and closing it do.
enum class Step { Click, Choose, Raise, FromOutside };
// One input of a case. `value` matters only when choosing from a list, and an input from outside
// uses neither number.
struct In {
    Step step;
    int id = 0;
    int value = 0;
};
constexpr Step ClickIt = Step::Click, ChooseIt = Step::Choose, RaiseIt = Step::Raise;

// A list of inputs and the chords a feature must hear of because of them, no more and no fewer.
struct NewsCase {
    const char* name;
    std::vector<In> inputs;
    std::vector<std::string> heard;  // the chord symbols heard, in order
};

// A key counts each time it is clicked, so three clicks on e are heard as three chords. A box or
// the family list counts only if the chord or its keys change. With no key clicked yet the seventh
// box gives C7, so the chord at the start is on C.
const NewsCase NewsCases[] = {
    {"FamilyListRaisedAtStart", {{RaiseIt, BrandBox}, {RaiseIt, BrandBox}}, {}},
    {"FamilyListRaisedAfterAChord",
     {{ClickIt, 7}, {RaiseIt, BrandBox}, {RaiseIt, BrandBox}, {RaiseIt, BrandBox}},
     {"E"}},
    {"TheSameKeyAgain", {{ClickIt, 7}, {ClickIt, 7}, {ClickIt, 7}}, {"E", "E", "E"}},
    {"ABoxThatChangesTheChord", {{ClickIt, 7}, {ClickIt, MinorBox}}, {"E", "Em"}},
    {"ABoxAtStart", {{ClickIt, SeventhBox}}, {"C7"}},
    // E minor is e,f on CASIO and dis,e on YAMAHA; E major is e on both.
    {"AnotherFamilyWithOtherKeys",
     {{ClickIt, 7}, {ClickIt, MinorBox}, {ChooseIt, BrandBox, Casio}},
     {"E", "Em", "Em"}},
    {"AnotherFamilyWithTheSameKeys", {{ClickIt, 7}, {ChooseIt, BrandBox, Casio}}, {"E"}},
    {"TheSameChordFromOutsideAgain",
     {{Step::FromOutside}, {RaiseIt, BrandBox}, {Step::FromOutside}},
     {"Em", "Em"}},
};

TEST(Features, HearAChordChosenOrChangedButNoCycleThatLeavesItAsItWas) {
    for (const NewsCase& c : NewsCases) {
        SCOPED_TRACE(c.name);
        // A new program for each case, so that no chord or tick is carried over from the one
        // before.
        Harness h;
        RecordingFeature feature(h.fake, MidiButton, 1);
        feature.takesMidi = true;
        // Each input from outside asks for this same Em, which lets a case repeat a chord exactly.
        feature.request = ChordRequest{5, true, false, false};
        Feature* features[] = {&feature};
        StartFeatures(h.app, features);
        for (const In& input : c.inputs) {
            // An empty message is enough: the recording feature answers any MIDI event with its
            // request.
            if (input.step == Step::FromOutside)
                h.fake.PostEvent(MidiInputEvent, 0, {});
            else if (input.step == ChooseIt)
                h.fake.Choose(input.id, input.value);
            else if (input.step == ClickIt)
                h.fake.Click(input.id);
            else
                h.fake.Raise(input.id);
        }
        h.Run();
        std::vector<std::string> heard;
        for (const Heard& chord : feature.heard) heard.push_back(SecondLine(chord.title));
        // Compares number and order as well, so a chord heard twice fails just as a missing one
        // does.
        EXPECT_EQ(heard, c.heard);
    }
}

// A chord selected from outside ends as the same clicks by a user would leave the window.
struct Selection {
    const char* name;
    int family;
    bool seventhTickedBefore;
    ChordRequest request;
    int minor, seventh, majorSeventh;  // ticks afterwards
    const char* chord;                 // second lines of the result fields
    const char* keys;
    const char* quality;
};

// A request sets the boxes rather than adding to them: a seventh ticked before is unticked by a
// request without one. Asking on Roland for minor and major seventh on C ends with only the major
// seventh ticked and C maj7. On Yamaha the major seventh cannot be ticked, so the same root ends
// as plain C.
const Selection Selections[] = {
    {"Seventh", Yamaha, false, {1, false, true, false}, 0, 1, 0, "C7", "h,c", "Sept."},
    {"MinorOnE", Yamaha, false, {5, true, false, false}, 1, 0, 0, "Em", "dis,e", "Moll"},
    {"RolandMaj7UnticksMinor",
     Roland,
     false,
     {1, true, false, true},
     0,
     0,
     1,
     "C maj7",
     "h,c",
     "Maj7"},
    {"HiddenMaj7CannotBeTicked", Yamaha, false, {1, false, false, true}, 0, 0, 0, "C", "c", "Dur"},
    {"SeventhUntickedAgain", Yamaha, true, {1, false, false, false}, 0, 0, 0, "C", "c", "Dur"},
};

// Brings the window into the case's starting state by ordinary input, then sends the request and
// checks ticks, fields and origin.
TEST(Features, SelectChordAppliesTheInputRules) {
    for (const Selection& s : Selections) {
        SCOPED_TRACE(s.name);
        Harness h;
        RecordingFeature feature(h.fake, MidiButton, 1);
        feature.takesMidi = true;
        feature.request = s.request;
        Feature* features[] = {&feature};
        StartFeatures(h.app, features);
        // The program starts with Yamaha, so only another family has to be chosen.
        if (s.family != Yamaha) h.fake.Choose(BrandBox, s.family);
        if (s.seventhTickedBefore) h.fake.Click(SeventhBox);
        h.fake.PostEvent(MidiInputEvent, 0, {});
        h.Run();
        EXPECT_EQ(h.Tick(MinorBox), s.minor);
        EXPECT_EQ(h.Tick(SeventhBox), s.seventh);
        EXPECT_EQ(h.Tick(MajorSeventhBox), s.majorSeventh);
        EXPECT_EQ(SecondLine(h.Text(ChordTitleField)), s.chord);
        EXPECT_EQ(SecondLine(h.Text(KeysField)), s.keys);
        EXPECT_EQ(h.Text(QualityField), s.quality);
        // Guards back() below, which must not be called on an empty list. Only the last chord is
        // checked, since the preparing clicks may be heard too.
        ASSERT_FALSE(feature.heard.empty());
        EXPECT_EQ(feature.heard.back().origin, ChordOrigin::Midi);
    }
}

TEST(Features, SelectChordIgnoresARootOffTheKeyboard) {
    // The roots just outside the keyboard, which runs from 1 to 17.
    for (int root : {0, 18}) {
        SCOPED_TRACE(root);
        Harness h;
        RecordingFeature feature(h.fake, MidiButton, 1);
        feature.takesMidi = true;
        // Minor is asked for as well, so a request applied in part would tick a box and show up in
        // the log.
        feature.request = ChordRequest{root, true, false, false};
        Feature* features[] = {&feature};
        StartFeatures(h.app, features);
        h.fake.ClearLog();
        h.fake.PostEvent(MidiInputEvent, 0, {});
        h.Run();
        // The request must be dropped before it reaches the toolkit at all, not merely end without
        // a chord.
        EXPECT_EQ(h.fake.Log(), Log{});
        EXPECT_TRUE(feature.heard.empty());
    }
}

}  // namespace
}  // namespace melvora::testing

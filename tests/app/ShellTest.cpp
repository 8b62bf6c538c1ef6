#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Harness.h"

namespace melvora::testing {
namespace {

using Log = std::vector<std::string>;

long Count(const Log& log, const std::string& call) {
    return std::count(log.begin(), log.end(), call);
}

std::size_t First(const Log& log, const std::string& call) {
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), call) - log.begin());
}

std::size_t Last(const Log& log, const std::string& call) {
    auto it = std::find(log.rbegin(), log.rend(), call);
    return it == log.rend() ? log.size() : static_cast<std::size_t>(log.rend() - it - 1);
}

TEST(StartUp, CallsInTheirOrder) {
    FakeToolkit fake;
    App app(fake);
    ASSERT_TRUE(StartUp(app));
    const Log& log = fake.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "InitToolkit 0");
    // Pictures, then fonts, then the window, then labels, then key parts.
    EXPECT_LT(Last(log, "MakePictureFromBmp 119"), First(log, "LoadFontFace 1"));
    EXPECT_LT(First(log, "LoadFontFace 1"), First(log, "LoadFontFace 2"));
    EXPECT_LT(First(log, "LoadFontFace 2"), First(log, "OpenMainWindow 0"));
    EXPECT_LT(First(log, "SetFont 100"), First(log, "CreateTextField 42"));
    EXPECT_LT(First(log, "CreateTextField 66"), First(log, "CreatePictureControl 1"));
    EXPECT_LT(Last(log, "CreateTextField 66"), First(log, "CreatePictureControl 1"));
    // The key parts come last, each followed by what assistive technology reads of it; the
    // keys are grouped for the focus before.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(Last(log, "CreatePictureControl 27"), log.size() - 3);
    EXPECT_EQ(log[log.size() - 2], "SetAccessibleName 27");
    EXPECT_EQ(log[log.size() - 1], "SetAccessibleChecked 27");
    EXPECT_LT(Last(log, "CreateTextField 66"), First(log, "GroupKeys 0"));
    EXPECT_LT(First(log, "GroupKeys 0"), First(log, "CreatePictureControl 1"));
    // Nothing is resolved or written: no tick or family is read, no result text set.
    EXPECT_EQ(Count(log, "GetState 100"), 0);
    EXPECT_EQ(Count(log, "SetText 101"), 0);
    EXPECT_EQ(app.rootIndex, 1);
    EXPECT_EQ(app.resultBackground, Rgb(243, 240, 142));
    EXPECT_TRUE(app.resolved.keyList.empty());
    EXPECT_EQ(app.chordTable.TextAt(16, 17), "dis'");
}

TEST(StartUp, InitialScreen) {
    Harness h;
    const auto& f = h.fake;
    EXPECT_EQ(f.At(ChordTitleField).text, "Akkord");
    EXPECT_EQ(f.At(KeysField).text, "Noten");
    EXPECT_EQ(f.At(QualityField).text, "DUR");
    EXPECT_EQ(f.At(ChordTitleField).font, 0);  // the default control font
    EXPECT_EQ(f.At(KeysField).font, 0);
    EXPECT_EQ(f.At(QualityField).font, h.app.fonts.display);
    for (int id : {ChordTitleField, KeysField, QualityField}) {
        EXPECT_FALSE(f.At(id).backgroundColor.has_value()) << id;
        EXPECT_FALSE(f.At(id).textColor.has_value()) << id;
    }
    EXPECT_EQ(f.At(BrandBox).state, 0);
    EXPECT_EQ(f.At(BrandBox).items[0], "YAMAHA/Technics");
    for (int id : {MinorBox, SeventhBox, MajorSeventhBox}) EXPECT_EQ(f.At(id).state, 0) << id;
    EXPECT_TRUE(h.Hidden(MajorSeventhBox));
    EXPECT_FALSE(h.Hidden(MinorBox));
    EXPECT_EQ(h.Text(SeventhBox), "7th.");
}

TEST(EventLoop, CloseRightAfterStartUpEndsWithCodeZero) {
    FakeToolkit fake;
    fake.Close();
    EXPECT_EQ(RunProgram(fake), 0);
    EXPECT_TRUE(fake.released);
    EXPECT_EQ(Count(fake.Log(), "GetState 91"), 0);
    EXPECT_EQ(Count(fake.Log(), "SetText 101"), 0);
    EXPECT_EQ(fake.Log().back(), "ReleaseAll 0");
}

TEST(EventLoop, NoDisplayPrintsOneLineNamingTheCaseAndExitsWithOne) {
    using Outcome = ToolkitStart::Outcome;
    const struct {
        const char* name;
        ToolkitStart start;
        const char* line;  // UTF-8
    } cases[] = {
        {"none named",
         {Outcome::NoDisplayNamed, ""},
         "melvora: keine grafische Anzeige angegeben (weder DISPLAY noch WAYLAND_DISPLAY "
         "gesetzt)\n"},
        {"X display unreachable",
         {Outcome::DisplayUnreachable, ":5"},
         "melvora: grafische Anzeige \xC2\xBB:5\xC2\xAB nicht erreichbar\n"},
        {"Wayland display unreachable",
         {Outcome::DisplayUnreachable, "wayland-7"},
         "melvora: grafische Anzeige \xC2\xBBwayland-7\xC2\xAB nicht erreichbar\n"},
        {"palette visual",
         {Outcome::VisualNotServed, ":3", 8, 15},
         "melvora: grafische Anzeige \xC2\xBB:3\xC2\xAB hat nur 8 Bit Farbtiefe (n\xC3\xB6tig sind "
         "mindestens 15)\n"},
        {"platform that does not start",
         {Outcome::PlatformUnavailable, "bogus"},
         "melvora: Qt-Plattform \xC2\xBB"
         "bogus\xC2\xAB l\xC3\xA4sst sich nicht starten\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeToolkit fake;
        fake.initResult = c.start;
        ::testing::internal::CaptureStderr();
        const int code = RunProgram(fake);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        EXPECT_EQ(err, c.line);
        EXPECT_FALSE(fake.windowOpen);
        EXPECT_EQ(fake.Log(), (Log{"InitToolkit 0"}));
    }
}

TEST(EventLoop, EveryControlEventResolvesRefreshesAndWritesOnceInOrder) {
    const int sources[] = {7, 26, MinorBox, SeventhBox, BrandBox};
    for (int id : sources) {
        SCOPED_TRACE("control " + std::to_string(id));
        Harness h;
        h.fake.ClearLog();
        if (id == BrandBox)
            h.fake.Choose(id, 1);
        else
            h.fake.Click(id);
        h.Run();
        const Log& log = h.fake.Log();
        // One resolution reads "maj7" once; the refresh creates part 1 and label 42 once;
        // the fields are written once.
        EXPECT_EQ(Count(log, "GetState 93"), 1);
        EXPECT_EQ(Count(log, "CreatePictureControl 1"), 1);
        EXPECT_EQ(Count(log, "CreateTextField 42"), 1);
        EXPECT_EQ(Count(log, "SetText 101"), 1);
        EXPECT_LT(Last(log, "GetState 93"), First(log, "CreatePictureControl 1"));
        EXPECT_LT(Last(log, "CreatePictureControl 27"), First(log, "CreateTextField 42"));
        EXPECT_LT(Last(log, "SetColor 66"), First(log, "SetText 101"));
        EXPECT_LT(First(log, "SetText 101"), First(log, "SetText 102"));
        EXPECT_LT(First(log, "SetText 102"), First(log, "SetText 103"));
        EXPECT_EQ(h.fake.At(QualityField).backgroundColor, Rgb(243, 240, 142));
        EXPECT_EQ(h.fake.At(ChordTitleField).font, h.app.fonts.display);
    }
}

TEST(EventLoop, OtherEventKindsRunNothing) {
    Harness h;
    h.fake.ClearLog();
    h.fake.Other(0);
    h.fake.Other(12);  // e.g. a repaint
    h.fake.Other(ControlEvent + 1);
    h.Run();
    EXPECT_EQ(h.fake.Log(), Log{});
    EXPECT_EQ(h.Text(QualityField), "DUR");
}

TEST(EventLoop, MajorChordAfterStartUpReadsDurNotDUR) {
    Harness h;
    h.fake.Click(7);
    h.Run();
    EXPECT_EQ(h.Text(QualityField), "Dur");
}

TEST(EventLoop, CloseStopsTheLoopBeforeLaterInput) {
    Harness h;
    h.fake.Close();
    h.fake.Click(SeventhBox);
    RunEventLoop(h.app);
    EXPECT_TRUE(h.fake.InputsLeft());
    EXPECT_EQ(h.Tick(SeventhBox), 0);
    // The close was the one event taken: the click still waits, and a later loop takes it.
    h.Run();
    EXPECT_EQ(h.Tick(SeventhBox), 1);
    EXPECT_EQ(h.Text(QualityField), "Sept.");
}

}  // namespace
}  // namespace melvora::testing

namespace melvora::testing {
namespace {

// What a screen reader is told of each result: after a key or a box always, after the family
// list a result that changed or of another family, after a chord played in nothing from the
// shell (the MIDI feature says it once the playing rests).
TEST(EventLoop, ResultsAreAnnouncedAsTheScreenReaderNeedsThem) {
    Harness h;
    h.fake.Click(1);             // c: YAMAHA plays it an octave up
    h.fake.Click(1);             // the same again: asked, so told again
    h.fake.Raise(BrandBox);      // the list's focus: the same result
    h.fake.Choose(BrandBox, 3);  // Honer: the same result, of another family
    h.fake.Choose(BrandBox, 1);  // CASIO: the result changed
    h.fake.Click(MinorBox);
    h.Run();
    EXPECT_EQ(h.fake.announcements,
              (std::vector<std::string>{"C, Taste c', Dur", "C, Taste c', Dur", "C, Taste c', Dur",
                                        "C, Taste c, Dur", "Cm, Tasten c, d, Moll"}));
    SelectChord(h.app, ChordRequest{8, true, false, false});
    EXPECT_EQ(h.fake.announcements.size(), 5u);
}

// A chord played in is said by its feature; another family chosen after it says its result in
// that family, even where the words stay the same.
TEST(EventLoop, AnotherFamilyAfterAChordPlayedInIsTold) {
    Harness h;
    SelectChord(h.app, ChordRequest{6, false, false, false});  // F
    EXPECT_EQ(h.fake.announcements, std::vector<std::string>{});
    h.fake.Choose(BrandBox, 1);  // CASIO: F on the same key
    h.Run();
    EXPECT_EQ(h.fake.announcements, std::vector<std::string>{"F, Taste f, Dur"});
}

}  // namespace
}  // namespace melvora::testing

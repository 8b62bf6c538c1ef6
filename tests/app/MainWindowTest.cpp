/*
 * Checks the main window as the program builds it: position, size, text, flags and font of each
 * control, the order in which they are created, and how the results are written into the three
 * text fields. The fake toolkit records every call, so the tests compare its records with fixed
 * tables and no real window is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"

namespace melvora::testing {
namespace {

using Kind = FakeToolkit::Kind;

// One row per control. Where displayFont is false the control's font must be 0, the value it has
// when none was set.
struct ControlCase {
    int id;
    Kind kind;
    int x, y, w, h;
    const char* text;
    int flags;
    bool displayFont;
};

const ControlCase Controls[] = {
    {91, Kind::CheckBox, 510, 30, 100, 30, "Moll", 0, true},
    {92, Kind::CheckBox, 510, 80, 110, 30, "7th.", 0, true},
    {93, Kind::CheckBox, 510, 130, 100, 30, "maj7", 0, true},
    {201, Kind::Frame, 490, 10, 150, 180, "Tonart", 0, false},
    {101, Kind::TextField, 30, 100, 200, 100, "Akkord", 0x20001, false},
    {102, Kind::TextField, 240, 100, 180, 100, "Noten", 0x20001, false},
    {103, Kind::TextField, 365, 15, 100, 50, "DUR", 1, true},
    {202, Kind::Frame, 360, 10, 110, 60, "", 1, false},
    {100, Kind::DropDownList, 20, 10, 330, 200, "", 0, true},
};

TEST(MainWindow, WindowAndControlsAsLaidOut) {
    Harness h;
    EXPECT_EQ(h.fake.windowTitle, " Melvora");
    // Compared as whole vectors so that a failure prints all four numbers together.
    EXPECT_EQ((std::vector<int>{h.fake.windowX, h.fake.windowY, h.fake.windowW, h.fake.windowH}),
              (std::vector<int>{0, 40, 700, 500}));
    for (const ControlCase& c : Controls) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        const auto& got = h.fake.At(c.id);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ((std::vector<int>{got.x, got.y, got.w, got.h}),
                  (std::vector<int>{c.x, c.y, c.w, c.h}));
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.flags, c.flags);
        EXPECT_EQ(got.font, c.displayFont ? h.app.fonts.display : 0);
    }
    // The order matters because the position is the family number used elsewhere: Roland, third in
    // the list, is family 2.
    EXPECT_EQ(h.fake.At(100).items, (std::vector<std::string>{"YAMAHA/Technics", "CASIO/Bontempi",
                                                              "Roland/Kawai/GEM", "Honer"}));
    EXPECT_EQ(h.fake.fontFaces.at(1), "Arial 14");
    EXPECT_EQ(h.fake.fontFaces.at(2), "Times New Roman 28");
}

TEST(MainWindow, CreationOrder) {
    FakeToolkit fake;
    // Called directly, without StartUp, so the log holds the calls of the window's construction
    // alone.
    CreateMainWindow(fake, 2);
    std::vector<std::string> creations;
    for (const std::string& call : fake.Log())
        if (call.rfind("Create", 0) == 0 || call.rfind("OpenMainWindow", 0) == 0 ||
            call.rfind("SetHidden", 0) == 0)
            creations.push_back(call);
    // Box 93 is hidden during construction, before the text fields are made.
    EXPECT_EQ(creations,
              (std::vector<std::string>{
                  "OpenMainWindow 0", "CreateCheckBox 91", "CreateCheckBox 92", "CreateCheckBox 93",
                  "CreateFrame 201", "SetHidden 93", "CreateTextField 101", "CreateTextField 102",
                  "CreateTextField 103", "CreateFrame 202", "CreateDropDownList 100"}));
}

TEST(MainWindow, ResultTextsInDisplayFontOnYellow) {
    FakeToolkit fake;
    CreateMainWindow(fake, 2);
    ResolvedChord chord;
    // A hex escape takes in every hex digit after it, so here B0 must end the literal or be
    // followed by a character that is not one.
    chord.titleText = "QTB-Akkord\rCm\xB0";
    chord.keysText = "Taste(n)\rais,h,c";
    chord.qualityLabel = "Moll\xB0";
    WriteResultTexts(fake, chord, 2, Rgb(243, 240, 142));
    const std::pair<int, std::string> expected[] = {
        {101, chord.titleText}, {102, chord.keysText}, {103, chord.qualityLabel}};
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(fake.At(id).text, text) << id;
        EXPECT_EQ(fake.At(id).font, 2) << id;
        // Red is the lowest byte, then green, then blue: 243 + 61440 + 9306112 = 9367795.
        EXPECT_EQ(fake.At(id).backgroundColor, 243 + 256 * 240 + 65536 * 142) << id;
        // An empty optional means that no text colour was set, only a background.
        EXPECT_FALSE(fake.At(id).textColor.has_value()) << id;
    }
}

}  // namespace
}  // namespace melvora::testing

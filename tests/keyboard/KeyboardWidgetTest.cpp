// Mouse input goes through the window, as from the platform, so that Qt picks the receiver
// (a click on a label reaches the key part beneath it). The target defines
// QTEST_QPA_MOUSE_HANDLING for all its files: QTest's mouse functions are inline, and one
// file that saw them without it would give the whole binary clicks sent to the window itself.
#ifndef QTEST_QPA_MOUSE_HANDLING
#error "QTEST_QPA_MOUSE_HANDLING must come from the build target"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "ExpectedLayout.h"
#include "keyboard/KeyPictures.h"
#include "keyboard/Keyboard.h"
#include "ui/qt/QtToolkit.h"

namespace melvora {
namespace {

using testing::ExpectedPart;
using testing::kExpectedLabels;
using testing::kExpectedParts;

const QColor White(254, 254, 254), Black(0, 0, 0);
const QColor BlueViolet(101, 92, 226), LightBlue(104, 138, 248);

bool IsBlackKey(const ExpectedPart& part) {
    return part.y1 == 397;
}

// A point of the part that no label and no other part covers.
QPoint Interior(const ExpectedPart& part) {
    const int y = part.y0 == 400 ? 420 : IsBlackKey(part) ? 320 : 300;
    return {(part.x0 + part.x1) / 2, y};
}

// The keyboard as at start-up, in an opened window of the program's size.
class KeyboardWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(toolkit.InitToolkit());
        toolkit.OpenMainWindow(0, 0, 40, 700, 500, " Melvora", 0);
        ASSERT_NE(Window(), nullptr);
        Window()->activateWindow();
        QCoreApplication::processEvents();
        LoadKeyPictures(toolkit);
        labelFont = toolkit.LoadFontFace(1, "Arial", 14);
        CreateNoteLabels(toolkit, labelFont);
        ResetKeyPictures(choices);
        CreateKeyParts(toolkit, choices);
        QCoreApplication::processEvents();
        TakeControlIds();
    }
    void TearDown() override { toolkit.ReleaseAll(); }

    // The window with the staged changes on it, as the program's next wait puts them there.
    QWidget* Window() {
        toolkit.ApplyPendingChanges();
        return toolkit.WidgetOf(0);
    }
    QImage Grab() { return Window()->grab().toImage(); }

    std::vector<int> TakeControlIds() {
        std::vector<int> ids;
        while (toolkit.PendingEventCount() > 0) {
            EXPECT_EQ(toolkit.WaitForEvent(), ControlEvent);
            ids.push_back(toolkit.EventControl());
        }
        return ids;
    }

    std::vector<int> Click(int x, int y) {
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QCoreApplication::processEvents();
        return TakeControlIds();
    }

    void ExpectFills(const std::vector<int>& highlighted) {
        const QImage shown = Grab();
        ASSERT_EQ(shown.size(), QSize(700, 500));
        for (const ExpectedPart& part : kExpectedParts) {
            SCOPED_TRACE("part " + std::to_string(part.id));
            const bool lit =
                std::find(highlighted.begin(), highlighted.end(), part.id) != highlighted.end();
            const QColor expected =
                IsBlackKey(part) ? (lit ? LightBlue : Black) : (lit ? BlueViolet : White);
            const QPoint at = Interior(part);
            EXPECT_EQ(shown.pixelColor(at).rgb(), expected.rgb()) << at.x() << "," << at.y();
        }
    }

    QtToolkit toolkit;
    PictureChoices choices{};
    FontHandle labelFont = 0;
};

TEST_F(KeyboardWidgetTest, EveryPartShowsItsNormalFillAtStartUp) {
    ExpectFills({});
}

TEST_F(KeyboardWidgetTest, HighlightingEAndDisShowsOnlyTheirParts) {
    ResolvedChord chord;
    chord.slotKeys = {"e", "d", "dis", ""};
    chord.slotFlags = {1, 0, 1, 0};
    RefreshKeyboard(toolkit, choices, chord, labelFont);
    QCoreApplication::processEvents();
    ExpectFills({6, 7, 8});
}

TEST_F(KeyboardWidgetTest, LabelsAreDrawnInFrontOfTheKeys) {
    const QRgb face = Window()->palette().color(QPalette::Window).rgb();
    ASSERT_NE(face, White.rgb());
    ASSERT_NE(face, BlueViolet.rgb());
    for (bool lit : {false, true}) {
        if (lit) {  // every key highlighted, then parts and labels created anew as by a refresh
            for (const auto& part : kExpectedParts) HighlightKey(choices, part.key);
            CreateKeyParts(toolkit, choices);
            CreateNoteLabels(toolkit, labelFont);
            QCoreApplication::processEvents();
        }
        const QImage shown = Grab();
        for (const auto& label : kExpectedLabels) {
            SCOPED_TRACE(std::string("label ") + label.text + (lit ? " on highlighted keys" : ""));
            // The bottom-left corner lies below the text's baseline and left of its glyphs.
            const QPoint corner(label.x, label.y + label.h - 1);
            EXPECT_EQ(shown.pixelColor(corner).rgb(), label.onBlackKey ? Black.rgb() : face);
        }
    }
}

TEST_F(KeyboardWidgetTest, AClickOnALabelReachesTheKeyPartBeneath) {
    EXPECT_EQ(Click(70, 250), std::vector<int>{3});    // "des" on cis
    EXPECT_EQ(Click(130, 375), std::vector<int>{6});   // "dis" on dis
    EXPECT_EQ(Click(44, 460), std::vector<int>{1});    // "c" on the front part of c
    EXPECT_EQ(Click(454, 420), std::vector<int>{20});  // the front part of c' below the gap
}

TEST_F(KeyboardWidgetTest, ClicksBetweenTheKeysRaiseNothing) {
    const QPoint gaps[] = {{454, 300}, {454, 231}, {454, 399}, {70, 398},
                           {70, 399},  {130, 398}, {300, 399}, {530, 398}};
    for (const QPoint& at : gaps) {
        EXPECT_EQ(Click(at.x(), at.y()), std::vector<int>{}) << at.x() << "," << at.y();
    }
    EXPECT_EQ(Click(70, 397), std::vector<int>{3});  // the black key just above
}

}  // namespace
}  // namespace melvora

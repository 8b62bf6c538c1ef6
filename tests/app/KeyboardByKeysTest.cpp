// The keyboard picture without a mouse: reached by Tab, played by arrows, Home, End and letters,
// marked by a focus rectangle only while it has the focus.
#include <array>
#include <string>

#include <QImage>
#include <QLabel>

#include "ProgramOnQt.h"
#include "ui/Controls.h"
#include "ui/qt/KeyboardFocus.h"

namespace melvora::testing {
namespace {

// The 17 keys from c to e' and the part a click on which chooses each (its front part, or the
// black key itself), as the keyboard's layout table gives them.
constexpr std::array<const char*, 17> kKeys = {"c",   "cis",  "d",   "dis",  "e",   "f",
                                               "fis", "g",    "gis", "a",    "ais", "h",
                                               "c'",  "cis'", "d'",  "dis'", "e'"};
constexpr std::array<int, 17> kMainPart = {1,  3,  4,  6,  7,  9,  11, 12, 14,
                                           15, 17, 18, 20, 22, 23, 25, 26};

int KeyIndex(const std::string& name) {
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (name == kKeys[i]) return static_cast<int>(i);
    ADD_FAILURE() << "no key " << name;
    return 0;
}

class KeyboardByKeys : public ProgramOnQt {
protected:
    // The control id with the focus: a box or the list, -1 the keyboard, 0 none of them.
    int Focused() const {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus == Keyboard()) return -1;
        for (int id : {MinorBox, SeventhBox, MajorSeventhBox, BrandBox})
            if (focus == Widget(id)) return id;
        return 0;
    }

    // Gives the keyboard the focus with key `name` current, by its letter or arrows alone.
    void FocusKeyboardOn(const std::string& name) {
        Keyboard()->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Home);
        for (int i = 0; i < KeyIndex(name); ++i) Key(Qt::Key_Right);
        Handle();
    }

    QImage Keys() const {
        return Window()
            ->grab(QRect(15, 230, 577, 253))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

struct TabCase {
    bool majorShown;
    int from;  // 0: the window itself, as at start-up; -1 the keyboard
    bool backwards;
    int to;
};

TEST_F(KeyboardByKeys, TabReachesTheKeyboardAfterTheBoxesAndTheList) {
    const TabCase cases[] = {
        {false, 100, false, -1}, {false, -1, false, 91},  {false, 91, true, -1},
        {false, -1, true, 100},  {false, 92, false, 100}, {true, 93, false, 100},
        {true, 100, false, -1},  {true, -1, true, 100},   {false, 0, false, 91},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << (c.backwards ? " back" : " on")
                                          << (c.majorShown ? ", 93 shown" : ""));
        toolkit.SetHidden(MajorSeventhBox, c.majorShown ? 0 : 1);
        toolkit.ApplyPendingChanges();
        QWidget* from = c.from == -1 ? Keyboard() : Widget(c.from);
        from->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(Focused(), c.from == 0 ? 0 : c.from);
        Key(c.backwards ? Qt::Key_Backtab : Qt::Key_Tab,
            c.backwards ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(Focused(), c.to);
    }
    Handle();  // the list's focus events
}

struct StrokeCase {
    const char* name;
    const char* from;  // the current key before the stroke
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* chosen;  // nullptr: the stroke chooses nothing
};

class KeyStroke : public KeyboardByKeys, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(KeyStroke, ChoosesItsKeyAsAClickOnItsPartDoes) {
    const StrokeCase& c = GetParam();
    FocusKeyboardOn(c.from);
    Key(c.key, c.modifiers);
    const std::vector<int> raised = Handle();
    if (!c.chosen) {
        EXPECT_TRUE(raised.empty());
        EXPECT_EQ(Keyboard()->Current(), KeyIndex(c.from));
        return;
    }
    ASSERT_EQ(raised, std::vector<int>{kMainPart[KeyIndex(c.chosen)]});
    EXPECT_EQ(Keyboard()->Current(), KeyIndex(c.chosen));
    // The ordinary cycle ran: with no option the root is lit, and YAMAHA keeps roots from d
    // up where they are.
    if (KeyIndex(c.chosen) >= 2) {
        EXPECT_GE(app.pictureChoices[kMainPart[KeyIndex(c.chosen)] - 1], 115) << "not lit";
    }
}

const StrokeCase kStrokes[] = {
    {"RightMovesUp", "c", Qt::Key_Right, Qt::NoModifier, "cis"},
    {"LeftMovesDown", "e", Qt::Key_Left, Qt::NoModifier, "dis"},
    {"LeftAtTheBottomStays", "c", Qt::Key_Left, Qt::NoModifier, nullptr},
    {"RightAtTheTopStays", "e'", Qt::Key_Right, Qt::NoModifier, nullptr},
    {"KeypadRight", "g", Qt::Key_Right, Qt::KeypadModifier, "gis"},
    {"HomeGoesToC", "a", Qt::Key_Home, Qt::NoModifier, "c"},
    {"EndGoesToUpperE", "d", Qt::Key_End, Qt::NoModifier, "e'"},
    {"SpaceChoosesTheCurrentKey", "fis", Qt::Key_Space, Qt::NoModifier, "fis"},
    {"ReturnChoosesTheCurrentKey", "h", Qt::Key_Return, Qt::NoModifier, "h"},
    {"LetterC", "e'", Qt::Key_C, Qt::NoModifier, "c"},
    {"LetterD", "c", Qt::Key_D, Qt::NoModifier, "d"},
    {"LetterE", "c", Qt::Key_E, Qt::NoModifier, "e"},
    {"LetterF", "c", Qt::Key_F, Qt::NoModifier, "f"},
    {"LetterG", "c", Qt::Key_G, Qt::NoModifier, "g"},
    {"LetterA", "c", Qt::Key_A, Qt::NoModifier, "a"},
    {"LetterH", "c", Qt::Key_H, Qt::NoModifier, "h"},
    {"LetterBChoosesAis", "c", Qt::Key_B, Qt::NoModifier, "ais"},
    {"ShiftCChoosesUpperC", "c", Qt::Key_C, Qt::ShiftModifier, "c'"},
    {"ShiftDChoosesUpperD", "c", Qt::Key_D, Qt::ShiftModifier, "d'"},
    {"ShiftEChoosesUpperE", "c", Qt::Key_E, Qt::ShiftModifier, "e'"},
    {"ShiftFHasNoKey", "g", Qt::Key_F, Qt::ShiftModifier, nullptr},
    {"ShiftHHasNoKey", "g", Qt::Key_H, Qt::ShiftModifier, nullptr},
    {"ShiftBHasNoKey", "g", Qt::Key_B, Qt::ShiftModifier, nullptr},
    {"OtherLetter", "g", Qt::Key_X, Qt::NoModifier, nullptr},
    {"ControlC", "g", Qt::Key_C, Qt::ControlModifier, nullptr},
    {"ShiftRight", "g", Qt::Key_Right, Qt::ShiftModifier, nullptr},
    {"Up", "g", Qt::Key_Up, Qt::NoModifier, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyStroke, ::testing::ValuesIn(kStrokes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardByKeys, RightWalksEveryKeyInTurn) {
    FocusKeyboardOn("c");
    for (std::size_t i = 1; i < kKeys.size(); ++i) {
        Key(Qt::Key_Right);
        const std::vector<int> raised = Handle();
        ASSERT_EQ(raised.size(), 1u) << kKeys[i];
        const QString name = Widget(raised[0])->accessibleName();
        EXPECT_TRUE(name == QString::fromLatin1("Taste ") + kSpokenKeys[i] ||
                    name.startsWith(QString::fromLatin1("Taste ") + kSpokenKeys[i] + ","))
            << name.toStdString();
    }
}

TEST_F(KeyboardByKeys, AClickMakesItsKeyCurrentWithoutTakingTheFocus) {
    Keyboard()->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(Widget(16), Qt::LeftButton, {}, QPoint(10, 90));  // upper part of a
    ASSERT_EQ(Handle(), std::vector<int>{16});
    EXPECT_EQ(Focused(), -1);
    Key(Qt::Key_Right);
    EXPECT_EQ(Handle(), std::vector<int>{kMainPart[KeyIndex("ais")]});
}

// Where the focus rectangle of a key may draw: the outline of its picture, two pixels inside.
bool OnOutline(const QRect& picture, int x, int y) {
    const QRect outline = picture.adjusted(2, 2, -2, -2);
    if (!outline.contains(x, y)) return false;
    return x == outline.left() || x == outline.right() || y == outline.top() ||
           y == outline.bottom();
}

struct RectCase {
    const char* key;
    QRect picture;  // in window coordinates, from the layout table
    bool lit;       // YAMAHA lights the chosen key itself, but c and cis an octave up
};

TEST_F(KeyboardByKeys, FocusRectangleOnlyWhileTheKeyboardHasTheFocus) {
    const QImage before = Keys();
    Keyboard()->hide();
    const QImage withoutControl = Keys();
    Keyboard()->show();
    EXPECT_TRUE(before == withoutControl) << "the keyboard control shows something unfocused";

    const RectCase cases[] = {
        {"c", QRect(15, 400, 58, 83), false},
        {"cis", QRect(50, 230, 40, 168), false},
        {"g", QRect(245, 400, 58, 83), true},
        {"dis'", QRect(515, 230, 40, 168), true},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.key);
        FocusKeyboardOn(c.key);
        ASSERT_EQ(Widget(kMainPart[KeyIndex(c.key)])->accessibleName().endsWith("cken"), c.lit);
        Widget(MinorBox)->setFocus(Qt::TabFocusReason);
        Handle();
        const QImage unfocused = Keys();
        Keyboard()->setFocus(Qt::TabFocusReason);
        Handle();
        const QImage focused = Keys();
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                if (focused.pixel(x, y) == unfocused.pixel(x, y)) continue;
                ++changed;
                EXPECT_TRUE(OnOutline(c.picture, x + 15, y + 230))
                    << "changed pixel off the outline at " << x + 15 << "," << y + 230;
            }
        }
        // A dotted line: at least every third pixel of the outline differs on any fill.
        const int outline = 2 * (c.picture.width() - 4) + 2 * (c.picture.height() - 4) - 4;
        EXPECT_GE(changed, outline / 3);
        Key(Qt::Key_Tab);  // on to the first box: the picture is as before again
        Handle();
        EXPECT_TRUE(Keys() == unfocused);
    }
}

}  // namespace
}  // namespace melvora::testing

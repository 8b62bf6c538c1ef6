/*
 * Checks what a control holds after its id is created a second time: one of the same kind starts
 * afresh, one of another kind takes its place. The tests create a control through the toolkit,
 * change it, create it again and then read the Qt widget behind the id. Widget() and Window()
 * apply the staged changes before they return, so what is read through them is the finished state.
 * The last two tests cover that staging itself and the release of everything.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>

#include "ToolkitFixture.h"

namespace melvora::testing {
namespace {

int ChildCount(QWidget* window) {
    // Direct children only, so widgets nested inside a control do not count as controls of the
    // window.
    return static_cast<int>(window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
}

// A refresh of the keyboard: 27 key parts, then 24 labels with font and colours.
void CreateKeyboard(QtToolkit& toolkit, PictureRef picture, FontHandle font) {
    for (int id = 1; id <= 27; ++id)
        toolkit.CreatePictureControl(id, 15 + 20 * id, 230, 10, 10, picture);
    for (int id = 42; id < 42 + 24; ++id) {
        toolkit.CreateTextField(id, 15 + 20 * (id - 42), 450, 20, 20, "c", TextCentred);
        toolkit.SetFont(id, font);
        toolkit.SetColor(id, ColorText, Rgb(255, 255, 255));
        toolkit.SetColor(id, ColorBackground, Rgb(0, 0, 0));
    }
}

TEST_F(ToolkitTest, RecreatingControlsKeepsTheirNumber) {
    CreateStartupControls(toolkit);
    // Taken before the keyboard exists. Its ids 1 to 27 and 42 to 65 meet none of the start-up
    // ids, so the keyboard adds exactly 51 children.
    const int before = ChildCount(Window());
    const PictureRef picture = toolkit.MakePictureFromBmp(110, BmpFile(PatternImage(20, 30)));
    const FontHandle font = toolkit.LoadFontFace(1, "Arial", 14);
    CreateKeyboard(toolkit, picture, font);
    // The lookup applies the first keyboard, so the loop below recreates live widgets. The
    // QPointer turns null if this one is ever destroyed.
    const QPointer<QWidget> firstPart = Widget(1);
    for (int refresh = 0; refresh < 3; ++refresh) {
        CreateKeyboard(toolkit, picture, font);
        EXPECT_EQ(ChildCount(Window()), before + 27 + 24);
    }
    EXPECT_FALSE(firstPart.isNull());  // the live control was reused
}

TEST_F(ToolkitTest, ControlOfAnotherKindReplacesTheOld) {
    toolkit.CreatePictureControl(5, 15, 230, 10, 10, 0);
    // The picture control is already counted here, so an equal count at the end means one widget
    // went and one came.
    const int before = ChildCount(Window());
    const QPointer<QWidget> picture = Widget(5);
    toolkit.CreateTextField(5, 15, 230, 20, 20, "e", TextCentred);
    // Tested before the next Widget() call, so the old widget must be gone when CreateTextField
    // returns, not only after a flush.
    EXPECT_TRUE(picture.isNull());
    EXPECT_NE(qobject_cast<QLabel*>(Widget(5)), nullptr);
    EXPECT_EQ(ChildCount(Window()), before);
}

TEST_F(ToolkitTest, RecreatedTextFieldLooksNew) {
    const FontHandle font = toolkit.LoadFontFace(2, "Times New Roman", 28);
    toolkit.CreateTextField(42, 30, 450, 20, 20, "c", TextCentred | TextSunkenBorder);
    toolkit.SetFont(42, font);
    toolkit.SetColor(42, ColorText, Rgb(255, 255, 255));
    toolkit.SetColor(42, ColorBackground, Rgb(0, 0, 0));
    // Place, size, text and style all differ from the first creation, and style 0 drops both the
    // border and the centring, so a leftover of any of them shows below.
    toolkit.CreateTextField(42, 40, 440, 30, 25, "d", 0);
    auto* label = static_cast<QLabel*>(Widget(42));
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
    const QPalette plain = QApplication::palette();
    EXPECT_EQ(label->palette().color(QPalette::Window), plain.color(QPalette::Window));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), plain.color(QPalette::WindowText));
    // The palette only says which colour is meant; a pixel near the corner of the drawn label
    // shows that the old black is no longer painted.
    EXPECT_EQ(label->grab().toImage().pixelColor(1, 1), plain.color(QPalette::Window));
    EXPECT_EQ(label->geometry(), QRect(40, 440, 30, 25));
    EXPECT_EQ(label->text(), "d");
    EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(label->alignment().testFlag(Qt::AlignLeft));
}

// A field given the same text again shows and speaks it, also after the program named it
// otherwise in between; a new text replaces both.
TEST_F(ToolkitTest, TextGivenAgainIsShownAndSpokenAfterAnotherName) {
    const struct {
        const char* name;
        void (*again)(Toolkit&, const std::string&);
    } ways[] = {
        {"created again",
         [](Toolkit& tk, const std::string& text) {
             tk.CreateTextField(101, 30, 100, 200, 100, text, TextSunkenBorder | TextCentred);
         }},
        {"set again", [](Toolkit& tk, const std::string& text) { tk.SetText(101, text); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Both ways use id 101 in one toolkit, so the second round starts on the label the first
        // one left with the text "D-Dur\nMoll".
        toolkit.CreateTextField(101, 30, 100, 200, 100, "C-Dur", TextSunkenBorder | TextCentred);
        way.again(toolkit, "C-Dur");
        toolkit.SetAccessibleName(101, "Akkordname");
        // The text equals the one already set, but the spoken name is now "Akkordname". Skipping
        // the call because the text is unchanged would leave that name in place.
        way.again(toolkit, "C-Dur");
        auto* label = static_cast<QLabel*>(Widget(101));
        // The shown text carries a word joiner after the hyphen, which keeps a line from breaking
        // there; the spoken name stays without it.
        EXPECT_EQ(label->text(), QStringView(u"C-\u2060Dur").toString());
        EXPECT_EQ(label->accessibleName(), "C-Dur");
        // A carriage return becomes a line break in the shown text and a space in the spoken one.
        way.again(toolkit, "D-Dur\rMoll");
        EXPECT_EQ(label->text(), QStringView(u"D-\u2060Dur\nMoll").toString());
        EXPECT_EQ(label->accessibleName(), "D-Dur Moll");
    }
}

// A key part created again reads as it was named and checked since, or, not named again,
// unnamed and unchecked; the control itself is the same.
TEST_F(ToolkitTest, RecreatedKeyPartReadsAsNamedAndCheckedSince) {
    // Latin-1 text, with FC for the u umlaut. The literal is split because the "c" that follows is
    // a hex digit and would be read as part of the escape.
    constexpr const char* Lit =
        "Taste c, dr\xFC"
        "cken";
    const struct {
        const char* name;
        const char* spoken;  // nullptr: not named again
        bool checked;
    } cases[] = {
        {"lit again", Lit, true},
        {"no longer lit", "Taste c", false},
        {"not named again", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toolkit.CreatePictureControl(1, 15, 400, 58, 83, 0);
        toolkit.SetAccessibleName(1, Lit);
        toolkit.SetAccessibleChecked(1, true);
        const PictureKey keys[] = {{1, 0, 'c', false}};
        toolkit.GroupKeys("Klaviatur", "", keys, {});
        // This lookup puts the name and the tick on the widget, so the second creation has real
        // state to clear.
        QWidget* part = Widget(1);
        toolkit.CreatePictureControl(1, 15, 400, 58, 83, 0);
        // Without a new name neither call is made, and the checks see what the creation alone
        // leaves behind.
        if (c.spoken) {
            toolkit.SetAccessibleName(1, c.spoken);
            toolkit.SetAccessibleChecked(1, c.checked);
        }
        // Fatal on purpose: if the widget had been replaced, the checks below would use a dangling
        // pointer.
        ASSERT_EQ(Widget(1), part);
        EXPECT_EQ(part->accessibleName(), c.spoken ? QString::fromLatin1(c.spoken) : QString());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(part)->state().checked, c.checked);
    }
}

TEST_F(ToolkitTest, RecreatedCheckBoxIsUntickedAndShown) {
    toolkit.CreateCheckBox(93, 510, 130, 100, 30, "maj7");
    toolkit.SetState(93, 1);
    toolkit.SetHidden(93, 1);
    toolkit.SetFont(93, toolkit.LoadFontFace(2, "Times New Roman", 28));
    toolkit.CreateCheckBox(93, 510, 130, 100, 30, "maj7");
    EXPECT_EQ(toolkit.GetState(93), 0);
    EXPECT_TRUE(Widget(93)->isVisible());
    EXPECT_EQ(QFontInfo(Widget(93)->font()).pixelSize(),
              QFontInfo(QApplication::font()).pixelSize());
    // Neither the state set by the program nor the second creation may queue an event. It also
    // means that what is taken below comes from the click alone.
    EXPECT_EQ(toolkit.PendingEventCount(), 0u);
    QTest::mouseClick(Widget(93), Qt::LeftButton);
    // Exactly one event: a box connected a second time when recreated would report the click
    // twice.
    EXPECT_EQ(TakeEvents(), (std::vector<std::pair<int, int>>{{ControlEvent, 93}}));
}

TEST_F(ToolkitTest, RecreatedPictureControlShowsTheNewPicture) {
    // The pattern depends only on x and y, so an unmirrored 9 by 4 image would equal the top left
    // corner of the first one, and a cropped old picture could pass for the new.
    const QImage first = PatternImage(20, 30), second = PatternImage(9, 4).mirrored(true, false);
    toolkit.CreatePictureControl(7, 130, 400, 10, 10,
                                 toolkit.MakePictureFromBmp(110, BmpFile(first)));
    toolkit.CreatePictureControl(7, 130, 400, 10, 10,
                                 toolkit.MakePictureFromBmp(116, BmpFile(second)));
    // The control takes the picture's 9 by 4 pixels, not the 10 by 10 it was created with.
    EXPECT_EQ(Widget(7)->size(), second.size());
    // Images of different formats do not compare equal, so the grab is brought to the pattern's
    // format first.
    EXPECT_EQ(Widget(7)->grab().toImage().convertToFormat(QImage::Format_RGB32), second);
}

TEST_F(ToolkitTest, StagedChangesReachTheWidgetsOnlyAtTheFlush) {
    CreateStartupControls(toolkit);
    const FontHandle font = toolkit.LoadFontFace(2, "Times New Roman", 28);
    toolkit.SetFont(101, font);
    toolkit.SetColor(101, ColorBackground, Rgb(243, 240, 142));
    toolkit.ApplyPendingChanges();
    // WidgetOf() instead of Widget() from here on, since the latter would flush the very changes
    // that must still be waiting.
    QWidget* box = toolkit.WidgetOf(91);
    QWidget* field = toolkit.WidgetOf(101);
    const QColor yellow(243, 240, 142);
    toolkit.SetHidden(91, 1);
    toolkit.CreateTextField(101, 30, 100, 200, 100, "Akkord", TextSunkenBorder | TextCentred);
    // Looking the widgets up, however often, leaves them as they were.
    for (int look = 0; look < 2; ++look) {
        EXPECT_EQ(toolkit.WidgetOf(91), box);
        EXPECT_FALSE(toolkit.WidgetOf(91)->isHidden());
        EXPECT_EQ(toolkit.WidgetOf(101)->palette().color(QPalette::Window), yellow);
        // 28 points at 96 dpi are 28 * 96 / 72 = 37.3, so 37 pixels: still the font set before the
        // field was created again.
        EXPECT_EQ(QFontInfo(toolkit.WidgetOf(101)->font()).pixelSize(), 37);
    }
    toolkit.ApplyPendingChanges();
    // The pointers from before the flush are used again, so both widgets must have survived it.
    EXPECT_TRUE(box->isHidden());
    EXPECT_NE(field->palette().color(QPalette::Window), yellow);
    EXPECT_EQ(QFontInfo(field->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
}

TEST_F(ToolkitTest, ReleaseAllFreesPicturesWindowAndControls) {
    CreateStartupControls(toolkit);
    toolkit.MakePictureFromBmp(110, BmpFile(PatternImage(20, 30)));
    // Taken while both widgets live; after the release only a QPointer can still tell that they
    // are gone. TearDown calls ReleaseAll() once more after this test.
    const QPointer<QWidget> window = Window(), box = Widget(91);
    toolkit.ReleaseAll();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(toolkit.PictureHandle(110), 0);
    EXPECT_EQ(toolkit.WidgetOf(91), nullptr);
}

}  // namespace
}  // namespace melvora::testing

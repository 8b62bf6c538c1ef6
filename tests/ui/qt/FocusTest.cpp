/*
 * Checks which controls can hold the keyboard focus and how Tab, arrow keys and clicks move it.
 * The tests set a starting focus, send keys or clicks to the window so that Qt routes them, and
 * compare the result through FocusedId. The picture and its label are created as well, so that
 * controls which must stay out of the focus chain are there to be skipped.
 */
#include <QApplication>

#include "ToolkitFixture.h"

namespace melvora::testing {
namespace {

// The controls of the window that may hold the focus, and the widget that has it (0 for the
// window or none).
int FocusedId(const QtToolkit& toolkit) {
    // The first test of the pair rules out missing controls: without it, an id that has no widget
    // would equal a null focus widget and be returned.
    for (const int id : {1, 42, 91, 92, 93, 100, 101, 102, 103, 201, 202})
        if (toolkit.WidgetOf(id) && toolkit.WidgetOf(id) == QApplication::focusWidget()) return id;
    return 0;
}

void CreateKeyPartAndLabel(QtToolkit& toolkit) {
    toolkit.CreateTextField(42, 30, 450, 20, 20, "c", TextCentred);
    // Handle 0 gives no picture, so the control keeps the given 58 x 83 and lies beneath the
    // label.
    toolkit.CreatePictureControl(1, 15, 400, 58, 83, 0);
}

TEST(StartupFocus, NoControlHasTheFocusAndFirstTabGoesToFirstBox) {
    QtToolkit toolkit;
    ASSERT_TRUE(toolkit.InitToolkit());
    toolkit.OpenMainWindow(0, 0, 40, 700, 500, " Melvora", 0);
    CreateStartupControls(toolkit);
    CreateKeyPartAndLabel(toolkit);
    QWidget* window = toolkit.WidgetOf(0);
    // Qt reports a focus widget for the active window, so an inactive one would make the check for
    // no focus pass for the wrong reason.
    window->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isActiveWindow());
    EXPECT_EQ(FocusedId(toolkit), 0);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(FocusedId(toolkit), 91);
    toolkit.ReleaseAll();
}

struct TabCase {
    bool majorShown;
    int from;  // 0: the window itself, as at start-up
    bool backwards;
    int to;
};

TEST_F(ToolkitTest, TabMovesOverVisibleBoxesAndListInCreationOrder) {
    CreateStartupControls(toolkit);
    CreateKeyPartAndLabel(toolkit);
    // The first seven cases hide 93, so 92 and 100 are neighbours and Tab wraps from 100 to 91.
    // The last five show it between them.
    const TabCase cases[] = {
        {false, 0, false, 91},   {false, 91, false, 92}, {false, 92, false, 100},
        {false, 100, false, 91}, {false, 0, true, 100},  {false, 91, true, 100},
        {false, 100, true, 92},  {false, 92, true, 91},  {true, 92, false, 93},
        {true, 93, false, 100},  {true, 100, true, 93},  {true, 93, true, 92},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << (c.backwards ? " back" : " on")
                                          << (c.majorShown ? ", 93 shown" : ""));
        toolkit.SetHidden(93, c.majorShown ? 0 : 1);
        Widget(c.from)->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(FocusedId(toolkit), c.from);
        // A keyboard delivers Shift+Tab as Backtab with Shift held, so both are sent.
        QTest::keyClick(Window()->windowHandle(), c.backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        c.backwards ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(FocusedId(toolkit), c.to);
    }
}

TEST_F(ToolkitTest, ArrowKeysOnAFocusedBoxChangeNothing) {
    CreateStartupControls(toolkit);
    CreateKeyPartAndLabel(toolkit);
    toolkit.SetHidden(93, 0);
    for (const int box : {91, 92, 93})
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) {
            SCOPED_TRACE(::testing::Message() << box << " key " << key);
            Widget(box)->setFocus(Qt::OtherFocusReason);
            // Moving the focus to the box may have raised events; they are dropped so that the
            // count belongs to the arrow key.
            TakeEvents();
            QTest::keyClick(Window()->windowHandle(), key);
            EXPECT_EQ(FocusedId(toolkit), box);
            EXPECT_EQ(toolkit.PendingEventCount(), 0u);
            for (const int id : {91, 92, 93, 100}) EXPECT_EQ(toolkit.GetState(id), 0) << id;
        }
}

TEST_F(ToolkitTest, ClickGivesBoxesAndListTheFocusButNotOtherControls) {
    CreateStartupControls(toolkit);
    CreateKeyPartAndLabel(toolkit);
    // The order matters: 92 takes the focus first, then clicks on 1, 42 and 101 must leave it
    // there, and 100 takes it at the end.
    const std::pair<int, int> clicks[] = {{92, 92}, {1, 92}, {42, 92}, {101, 92}, {100, 100}};
    for (const auto& [clicked, focused] : clicks) {
        SCOPED_TRACE(clicked);
        QTest::mouseClick(Window(), Qt::LeftButton, {}, Widget(clicked)->geometry().center());
        // A click on the list opens it; the focus comes back when it closes.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        EXPECT_EQ(FocusedId(toolkit), focused);
    }
}

}  // namespace
}  // namespace melvora::testing

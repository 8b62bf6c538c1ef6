/*
 * Checks which user actions on the Qt controls raise events, how many, and what state the program
 * sees when it takes them. A typical test creates the start-up controls, empties the event queue,
 * sends input through QTest, and compares the queue and GetState with what is expected. Emptying
 * the queue first matters because setting up focus can raise events of its own. Some input goes
 * straight to a widget; input sent to the window also tests which control Qt finds at that point
 * or gives the key to.
 */
#include <functional>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ToolkitFixture.h"

namespace melvora::testing {
namespace {

using Events = std::vector<std::pair<int, int>>;
using Ids = std::vector<int>;

// The cast is unchecked, so the widget must really be a combo box; in these tests it is control
// 100.
QComboBox* List(QWidget* widget) {
    return static_cast<QComboBox*>(widget);
}

TEST_F(ToolkitTest, CheckBoxRaisesOneEventAfterItsTickFlipped) {
    CreateStartupControls(toolkit);
    TakeEvents();
    const std::pair<const char*, std::function<void(QWidget*)>> inputs[] = {
        {"mouse click", [](QWidget* box) { QTest::mouseClick(box, Qt::LeftButton); }},
        {"space bar", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Space); }},
    };
    for (const auto& [name, input] : inputs) {
        SCOPED_TRACE(name);
        // The same input runs twice, so the box is ticked and then cleared again, which leaves it
        // ready for the next kind of input.
        for (const int tick : {1, 0}) {
            input(Widget(92));
            // Counted before the event is taken: a box that reported both press and release would
            // show 2 here.
            ASSERT_EQ(toolkit.PendingEventCount(), 1u);
            EXPECT_EQ(toolkit.WaitForEvent(), ControlEvent);
            EXPECT_EQ(toolkit.EventControl(), 92);
            EXPECT_EQ(toolkit.GetState(92), tick);
        }
    }
}

TEST_F(ToolkitTest, ProgramChangesRaiseNoEvent) {
    CreateStartupControls(toolkit);
    TakeEvents();
    const FontHandle font = toolkit.LoadFontFace(2, "Times New Roman", 28);
    // Each change is paired with a check that it took effect, so a setter that did nothing could
    // not pass as one that raised no event. The order counts: 93 is shown before it is hidden, and
    // the expected 5 items are the four from start-up plus "Extra".
    const std::pair<std::function<void()>, std::function<bool()>> changes[] = {
        {[&] { toolkit.SetState(91, 1); }, [&] { return toolkit.GetState(91) == 1; }},
        {[&] { toolkit.SetState(91, 0); }, [&] { return toolkit.GetState(91) == 0; }},
        {[&] { toolkit.SetText(92, "verm."); },
         [&] { return static_cast<QCheckBox*>(Widget(92))->text() == "verm."; }},
        {[&] { toolkit.SetFont(92, font); }, [&] { return Widget(92)->font().pointSize() == 28; }},
        {[&] { toolkit.SetHidden(93, 0); }, [&] { return Widget(93)->isVisible(); }},
        {[&] { toolkit.SetHidden(93, 1); }, [&] { return !Widget(93)->isVisible(); }},
        {[&] { toolkit.SetState(100, 3); }, [&] { return toolkit.GetState(100) == 3; }},
        {[&] { toolkit.AppendItem(100, -1, "Extra"); },
         [&] { return List(Widget(100))->count() == 5; }},
        {[&] { toolkit.SetColor(101, ColorBackground, Rgb(1, 2, 3)); },
         [&] { return Widget(101)->palette().color(QPalette::Window) == QColor(1, 2, 3); }},
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i].first();
        EXPECT_TRUE(changes[i].second());
        EXPECT_EQ(toolkit.PendingEventCount(), 0u);
    }
}

TEST_F(ToolkitTest, HiddenCheckBoxTakesNoClick) {
    CreateStartupControls(toolkit);
    TakeEvents();
    // Sent to the window at the place of the hidden box, so that Qt looks for the control under
    // the pointer; a click sent to the box itself would skip that search.
    QTest::mouseClick(Window(), Qt::LeftButton, {}, Widget(93)->geometry().center());
    EXPECT_EQ(toolkit.PendingEventCount(), 0u);
    EXPECT_EQ(toolkit.GetState(93), 0);
    EXPECT_NE(QApplication::focusWidget(), Widget(93));
}

TEST_F(ToolkitTest, CheckBoxInsideGroupBoxTakesClicks) {
    CreateStartupControls(toolkit);
    TakeEvents();
    // Goes through the window because the group box covers the same area: if the frame took the
    // mouse, 91 would stay unticked.
    QTest::mouseClick(Window(), Qt::LeftButton, {}, Widget(91)->geometry().center());
    EXPECT_EQ(TakeControlIds(), Ids({91}));
    EXPECT_EQ(toolkit.GetState(91), 1);
}

TEST_F(ToolkitTest, BoxHiddenAndShownWhileItIsPressedStillTakesTheClick) {
    CreateStartupControls(toolkit);
    toolkit.SetHidden(93, 0);
    // The list must hold the focus beforehand, so that pressing the box takes it away and queues
    // an event from 100 in the middle of the click.
    Widget(100)->setFocus(Qt::OtherFocusReason);
    TakeEvents();
    const QPoint at = Widget(93)->geometry().center();
    QTest::mousePress(Window(), Qt::LeftButton, {}, at);
    // The press took the focus from the list; handling that event hides and shows the box.
    ASSERT_EQ(NextEvent(toolkit), ControlEvent);
    ASSERT_EQ(toolkit.EventControl(), 100);
    // Both calls fall between press and release, as when a program refreshes its window while
    // handling the focus event. The box must still remember the press.
    toolkit.SetHidden(93, 1);
    toolkit.SetHidden(93, 0);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, at);
    // Exactly one event is expected, from the box, with no further focus event from the list.
    EXPECT_EQ(TakeControlIds(), Ids({93}));
    EXPECT_EQ(toolkit.GetState(93), 1);
    EXPECT_TRUE(Widget(93)->isVisible());
}

TEST_F(ToolkitTest, ClicksFasterThanTheProgramFlipTheTickOneEventAtATime) {
    CreateStartupControls(toolkit);
    TakeEvents();
    QTest::mouseClick(Widget(92), Qt::LeftButton);
    QTest::mouseClick(Widget(92), Qt::LeftButton);  // before the first event is taken
    QTest::keyClick(Widget(92), Qt::Key_Space);
    ASSERT_EQ(toolkit.PendingEventCount(), 3u);
    EXPECT_EQ(toolkit.GetState(92), 1);  // only the first click has flipped it so far
    // The first wait reports the flip already visible, the second applies the waiting clear, and
    // the third applies the key's tick. Each event therefore comes with the state that belongs to
    // it, not with the final one.
    const int ticksSeen[] = {1, 0, 1};
    for (int tick : ticksSeen) {
        ASSERT_EQ(toolkit.WaitForEvent(), ControlEvent);
        EXPECT_EQ(toolkit.EventControl(), 92);
        EXPECT_EQ(toolkit.GetState(92), tick);
        // Writing the same tick back must neither lose a waiting click nor make the next one flip
        // the wrong way.
        toolkit.SetState(92, tick);  // what the program's handling may do in between
    }
    EXPECT_EQ(toolkit.PendingEventCount(), 0u);
}

// Through the window, as from the platform: the second press of each pair is a double click
// to Qt, which a check box takes as a press of its own.
TEST_F(ToolkitTest, DoubleClicksFasterThanTheProgramFlipTheTickOncePerClick) {
    CreateStartupControls(toolkit);
    TakeEvents();
    const QPoint at = Widget(91)->geometry().center();
    // A call sends two presses and two releases, so three calls make six clicks, and the ticks run
    // 1, 0, 1, 0, 1, 0.
    for (int pair = 0; pair < 3; ++pair) QTest::mouseDClick(Window(), Qt::LeftButton, {}, at);
    ASSERT_EQ(toolkit.PendingEventCount(), 6u);
    int tick = 0;
    for (int click = 0; click < 6; ++click) {
        SCOPED_TRACE(click);
        tick = 1 - tick;
        ASSERT_EQ(toolkit.WaitForEvent(), ControlEvent);
        EXPECT_EQ(toolkit.EventControl(), 91);
        EXPECT_EQ(toolkit.GetState(91), tick);
    }
    EXPECT_EQ(toolkit.PendingEventCount(), 0u);
}

// Starts its tests with the list focused, index 1 chosen and no events waiting. Index 1 of the
// items 0 to 3 leaves room to move both ways, so an unchanged index is not just the end of the
// list.
class ListTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        CreateStartupControls(toolkit);
        toolkit.SetState(100, 1);
        list = List(Widget(100));
        list->setFocus(Qt::OtherFocusReason);
        // Comes last, since gaining the focus raises an event from the list.
        TakeEvents();
    }
    // The items live in a popup window of their own, so the visibility of that window tells
    // whether the list is open.
    bool ListOpen() const { return list->view()->window()->isVisible(); }

    QComboBox* list = nullptr;
};

TEST_F(ListTest, FocusGainedAndLostRaiseEvents) {
    Widget(92)->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(TakeControlIds(), Ids({100}));  // lost
    // Sent to the window rather than to a widget, so Qt's own focus chain decides. From 92 it
    // leads to the list because 93 is hidden at start-up.
    QTest::keyClick(Window()->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(TakeControlIds(), Ids({100}));  // gained
}

TEST_F(ListTest, OpeningAndClosingWithoutChoiceRaiseEvents) {
    QTest::mouseClick(list, Qt::LeftButton);
    ASSERT_TRUE(ListOpen());
    EXPECT_EQ(TakeControlIds(), Ids({100}));
    QTest::keyClick(list->view(), Qt::Key_Escape);
    ASSERT_FALSE(ListOpen());
    EXPECT_EQ(TakeControlIds(), Ids({100}));
    EXPECT_EQ(toolkit.GetState(100), 1);
}

TEST_F(ListTest, ChoosingWithTheMouseRaisesEventsAndChanges) {
    QTest::mouseClick(list, Qt::LeftButton);
    ASSERT_TRUE(ListOpen());
    TakeEvents();
    QAbstractItemView* view = list->view();
    // visualRect is relative to the viewport, so the click must go there and not to the view
    // around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(3, 0)).center());
    EXPECT_FALSE(ListOpen());
    // The number of events is left open, since choosing and closing may each raise one. The ids
    // are compared with a vector of the same length filled with 100; the separate check for empty
    // is needed because two empty vectors would match.
    const Ids ids = TakeControlIds();
    EXPECT_FALSE(ids.empty());
    EXPECT_EQ(ids, Ids(ids.size(), 100));
    EXPECT_EQ(toolkit.GetState(100), 3);
}

TEST_F(ListTest, ArrowKeysChangeTheChoiceWithAnEvent) {
    // Starting from index 1, each entry gives the key and the index it must lead to. Right acts as
    // Down and Left as Up, and no step tries to go beyond either end.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Down, 2},  {Qt::Key_Down, 3},  {Qt::Key_Up, 2},   {Qt::Key_Up, 1},
        {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2}, {Qt::Key_Left, 1},
        {Qt::Key_Left, 0},  {Qt::Key_Right, 1}};
    for (const auto& [key, index] : steps) {
        SCOPED_TRACE(index);
        QTest::keyClick(Window()->windowHandle(), key);
        EXPECT_EQ(TakeControlIds(), Ids({100}));
        EXPECT_EQ(toolkit.GetState(100), index);
    }
}

// One notch of a mouse wheel over the middle of a widget; down moves to the next item.
void Wheel(QWidget* widget, bool down) {
    const QPointF at = QRectF(widget->rect()).center();
    // Qt counts wheel turns in eighths of a degree, so 120 is the usual 15-degree notch; a
    // negative value turns towards the user.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

TEST_F(ListTest, WheelOverTheListWithoutFocusChangesNothing) {
    Widget(92)->setFocus(Qt::OtherFocusReason);
    TakeEvents();
    for (const bool down : {true, false, true}) {
        Wheel(list, down);
        EXPECT_EQ(toolkit.PendingEventCount(), 0u);
        EXPECT_EQ(toolkit.GetState(100), 1);
        EXPECT_EQ(QApplication::focusWidget(), Widget(92));
    }
}

TEST_F(ListTest, WheelOverTheFocusedListActsLikeTheArrowKeys) {
    const std::pair<bool, int> steps[] = {{true, 2}, {true, 3}, {false, 2}, {false, 1}};
    for (const auto& [down, index] : steps) {
        SCOPED_TRACE(index);
        Wheel(list, down);
        const Ids byWheel = TakeControlIds();
        EXPECT_EQ(toolkit.GetState(100), index);
        // Puts the index back to where the notch began, so the key makes the same step: for the
        // first entry 2 goes back to 1, and Down must reach 2 again. SetState raises no event, so
        // the ids taken below come from the key alone.
        toolkit.SetState(100, down ? index - 1 : index + 1);
        QTest::keyClick(Window()->windowHandle(), down ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(toolkit.GetState(100), index);
        EXPECT_EQ(byWheel, TakeControlIds());
        EXPECT_EQ(byWheel, Ids({100}));
    }
}

// An action on the picture control and the number of events it must raise.
struct PictureInput {
    const char* name;
    std::function<void(QWidget*)> act;
    std::size_t events;
};

// Sends the double-click event alone, without the press that normally precedes it, so the one
// event expected shows that it counts as a press itself.
void SendDoubleClick(QWidget* widget) {
    const QPointF at(3, 3);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Moves sideways and then down with the button held. With a start distance of 10 and a distance of
// 11, both moves are far enough, yet the drag start must be reported once.
void Drag(QWidget* widget, int distance) {
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(widget, QPoint(2 + distance, 2));
    QTest::mouseMove(widget, QPoint(2 + distance, 2 + distance));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(2 + distance, 2 + distance));
}

TEST_F(ToolkitTest, PictureControlRaisesEventsForPressesAndDragStart) {
    const PictureRef picture = toolkit.MakePictureFromBmp(110, BmpFile(PatternImage(58, 83)));
    toolkit.CreatePictureControl(1, 15, 400, 10, 10, picture);
    const int far = QApplication::startDragDistance() + 1;
    const PictureInput inputs[] = {
        {"left click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }, 1},
        {"right click", [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton); }, 1},
        {"double click", SendDoubleClick, 1},
        {"drag", [far](QWidget* w) { Drag(w, far); }, 2},
        {"small move", [](QWidget* w) { Drag(w, 1); }, 1},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        input.act(Widget(1));
        // The parentheses matter: Ids(2, 1) is two events from control 1, whereas braces would
        // list the ids 2 and 1.
        EXPECT_EQ(TakeControlIds(), Ids(input.events, 1));
    }
}

TEST_F(ToolkitTest, ClickOnTextFieldReachesThePictureBeneath) {
    const PictureRef picture = toolkit.MakePictureFromBmp(110, BmpFile(PatternImage(58, 83)));
    // Labels come first at start-up and after the pictures in a refresh; both must stay on top.
    const std::pair<const char*, std::function<void()>> orders[] = {
        {"label first",
         [&] {
             toolkit.CreateTextField(42, 30, 450, 20, 20, "c", TextCentred);
             toolkit.CreatePictureControl(1, 15, 400, 10, 10, picture);
         }},
        {"label last",
         [&] {
             toolkit.CreatePictureControl(1, 15, 400, 10, 10, picture);
             toolkit.CreateTextField(42, 30, 450, 20, 20, "c", TextCentred);
         }},
    };
    for (const auto& [name, create] : orders) {
        SCOPED_TRACE(name);
        create();
        // One pixel inside the label's corner and also within the picture, which grows from 10 x
        // 10 to 58 x 83 and so reaches x 72 and y 482. The colour shows which control is drawn on
        // top, the click which one gets the mouse.
        const QPoint corner(31, 451);
        EXPECT_EQ(Window()->grab().toImage().pixelColor(corner),
                  Widget(42)->palette().color(QPalette::Window));
        QTest::mouseClick(Window(), Qt::LeftButton, {}, corner);
        EXPECT_EQ(TakeControlIds(), Ids({1}));
    }
}

TEST_F(ToolkitTest, CloseRequestLeavesTheWindowOpen) {
    // close() returns false when the window refuses the close event; the program is told by an
    // event from control 0 instead.
    EXPECT_FALSE(Window()->close());
    EXPECT_EQ(TakeEvents(), Events({{CloseRequest, 0}}));
    EXPECT_TRUE(Window()->isVisible());
}

}  // namespace
}  // namespace melvora::testing

/*
 * Checks the toolkit's event queue from the outside: button clicks, events posted by the program
 * and timers running out all go in, and NextEvent takes them out one at a time. EventControl and
 * EventPayload then describe the event just taken, so each test reads them before asking for the
 * next. The buttons stand at the places PanelLayout gives them, and clicks are aimed at the window
 * by position, so geometry and routing are tested along with the event.
 */
#include <chrono>
#include <thread>
#include <tuple>

#include <QPushButton>

#include "ToolkitFixture.h"
#include "ui/PanelLayout.h"

namespace melvora::testing {
namespace {

using Ids = std::vector<int>;

QRect Rect(const PanelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

TEST_F(ToolkitTest, ButtonShowsItsUtf8TextAndRaisesItsIdOnEachClick) {
    const QRect place = Rect(MidiButtonRect);
    toolkit.CreateButton(302, place.x(), place.y(), place.width(), place.height(), u8"MIDI\u2026");
    auto* button = static_cast<QPushButton*>(Widget(302));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("MIDI\u2026"));
    EXPECT_EQ(button->geometry(), place);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, place.center());
    // The space key goes to the widget itself, so focus is set first; mouse and keyboard must each
    // raise 302 once.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(TakeControlIds(), Ids({302, 302}));
}

TEST_F(ToolkitTest, DisabledButtonTakesNoClickUntilEnabledAgain) {
    const QRect place = Rect(ChartButtonRect);
    toolkit.CreateButton(305, place.x(), place.y(), place.width(), place.height(),
                         u8"Tabelle\u2026");
    toolkit.SetEnabled(305, false);
    EXPECT_FALSE(Widget(305)->isEnabled());
    QTest::mouseClick(Window(), Qt::LeftButton, {}, place.center());
    // Taken before enabling, and the last check expects a single 305, so a click made while
    // disabled must be dropped, not held back.
    EXPECT_EQ(TakeControlIds(), Ids{});
    toolkit.SetEnabled(305, true);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(TakeControlIds(), Ids({305}));
}

TEST_F(ToolkitTest, EventsPostedFromAnotherThreadArriveInOrderWithTheirPayloads) {
    constexpr int Posts = 50;
    // The thread starts posting only once the main thread waits, so the wait must be woken.
    std::thread poster([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < Posts; ++i) {
            const unsigned char bytes[] = {0x90, static_cast<unsigned char>(i), 100};
            // Payload lengths cycle through 1, 2 and 3 bytes: i = 4 posts 0x90, 4. The array ends
            // with each pass, so what is read later cannot lean on it.
            toolkit.PostEvent(MidiInputEvent, i, std::span(bytes, 1 + i % 3));
        }
    });
    for (int i = 0; i < Posts; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(NextEvent(toolkit), MidiInputEvent);
        EXPECT_EQ(toolkit.EventControl(), i);
        const std::vector<unsigned char> expected =
            std::vector<unsigned char>{0x90, static_cast<unsigned char>(i), 100};
        const auto payload = toolkit.EventPayload();
        EXPECT_EQ(std::vector<unsigned char>(payload.begin(), payload.end()),
                  std::vector<unsigned char>(expected.begin(), expected.begin() + 1 + i % 3));
    }
    poster.join();
}

TEST_F(ToolkitTest, PostedEventComesAfterTheInputQueuedBeforeIt) {
    CreateStartupControls(toolkit);
    // Empties the queue, so that the click is the first event found below.
    TakeEvents();
    QTest::mouseClick(Window(), Qt::LeftButton, {}, Widget(91)->geometry().center());
    toolkit.PostEvent(TimerEvent + 1, 7, {});
    ASSERT_EQ(NextEvent(toolkit), ControlEvent);
    EXPECT_EQ(toolkit.EventControl(), 91);
    EXPECT_TRUE(toolkit.EventPayload().empty());
    ASSERT_EQ(NextEvent(toolkit), TimerEvent + 1);
    EXPECT_EQ(toolkit.EventControl(), 7);
}

// Timers: (kind, control) of each event up to the sentinel timer, which runs out well after the
// others, so that a timer firing twice or after it was stopped would show before it.
std::vector<std::pair<int, int>> EventsUntilTimer(QtToolkit& toolkit, int sentinel) {
    std::vector<std::pair<int, int>> events;
    // The event is stored before the test, so back() is valid and the sentinel is part of the
    // result. NoEventCame also ends the loop, so a lost sentinel fails the comparison instead of
    // looping on.
    do {
        const int kind = NextEvent(toolkit);
        events.emplace_back(kind, toolkit.EventControl());
    } while (events.back().first != NoEventCame &&
             events.back() != std::pair(TimerEvent, sentinel));
    return events;
}

TEST_F(ToolkitTest, TimerRunsOutOnceAndStartingItAgainReplacesIt) {
    toolkit.StartTimer(1, 10);
    toolkit.StartTimer(1, 40);  // replaces the 10 ms run
    toolkit.StartTimer(2, 20);
    toolkit.StartTimer(3, 10);
    toolkit.StopTimer(3);
    toolkit.StopTimer(4);  // never started: nothing happens
    toolkit.StartTimer(9, 400);
    using Events = std::vector<std::pair<int, int>>;
    // Timer 2 at 20 ms precedes timer 1 at 40; had the 10 ms run survived, timer 1 would come
    // first.
    EXPECT_EQ(EventsUntilTimer(toolkit, 9),
              (Events{{TimerEvent, 2}, {TimerEvent, 1}, {TimerEvent, 9}}));
    // A timer that ran out can be started again.
    toolkit.StartTimer(2, 5);
    toolkit.StartTimer(9, 200);
    EXPECT_EQ(EventsUntilTimer(toolkit, 9), (Events{{TimerEvent, 2}, {TimerEvent, 9}}));
}

}  // namespace
}  // namespace melvora::testing

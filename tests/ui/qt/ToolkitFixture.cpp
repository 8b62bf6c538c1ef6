/*
 * Opens the window for a toolkit test, drains or awaits the toolkit's events, and builds the
 * controls and pictures the tests share. Each test starts with an active window and an empty event
 * queue, so events taken later stem from its own actions. Reading events goes through the
 * toolkit's blocking wait, guarded either by the count of pending events or by a timer.
 */
#include "ToolkitFixture.h"

#include <QBuffer>
#include <QByteArray>
#include <QTimer>

namespace melvora::testing {

void ToolkitTest::SetUp() {
    // A fatal failure here makes the test framework skip the test body, while TearDown still runs.
    ASSERT_TRUE(toolkit.InitToolkit());
    toolkit.OpenMainWindow(0, 0, 40, 700, 500, " Melvora", 0);
    ASSERT_NE(Window(), nullptr);
    Window()->activateWindow();
    // Activation arrives through the event loop, so it has to run before the window can report
    // itself active.
    QCoreApplication::processEvents();
    ASSERT_TRUE(Window()->isActiveWindow());
    TakeEvents();
}

std::vector<std::pair<int, int>> ToolkitTest::TakeEvents() {
    std::vector<std::pair<int, int>> events;
    while (toolkit.PendingEventCount() > 0) {
        // The wait cannot block, as an event is known to be pending. The control id is read before
        // the next wait moves on to another event.
        const int kind = toolkit.WaitForEvent();
        events.emplace_back(kind, kind == ControlEvent ? toolkit.EventControl() : 0);
    }
    return events;
}

std::vector<int> ToolkitTest::TakeControlIds() {
    std::vector<int> ids;
    for (const auto& [kind, id] : TakeEvents()) {
        // Not fatal: an event of another kind fails the test but still adds its 0 to the list.
        EXPECT_EQ(kind, ControlEvent);
        ids.push_back(id);
    }
    return ids;
}

int NextEvent(QtToolkit& toolkit, std::chrono::milliseconds limit) {
    // The program's own blocking wait, so that a wake-up that never comes shows too; the
    // watchdog ends it with an event of no kind when nothing came in time.
    bool overdue = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The lambda refers to locals of this call. The timer is one of them and is destroyed on
    // return, so it cannot fire later.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        overdue = true;
        toolkit.PostEvent(NoEventCame, 0, {});
    });
    watchdog.start(limit);
    const int kind = toolkit.WaitForEvent();
    if (kind == NoEventCame)
        ADD_FAILURE() << "no event came within " << limit.count() << " ms";
    else if (overdue)  // the watchdog's event is still to come: this test is lost anyway
        ADD_FAILURE() << "the event came only after " << limit.count() << " ms";
    return kind;
}

void CreateStartupControls(Toolkit& toolkit) {
    toolkit.CreateCheckBox(91, 510, 30, 100, 30, "Moll");
    toolkit.CreateCheckBox(92, 510, 80, 110, 30, "7th.");
    toolkit.CreateCheckBox(93, 510, 130, 100, 30, "maj7");
    toolkit.CreateFrame(201, 490, 10, 150, 180, "Tonart", FrameGroupBox);
    toolkit.SetHidden(93, 1);
    toolkit.CreateTextField(101, 30, 100, 200, 100, "Akkord", TextSunkenBorder | TextCentred);
    toolkit.CreateTextField(102, 240, 100, 180, 100, "Noten", TextSunkenBorder | TextCentred);
    toolkit.CreateTextField(103, 365, 15, 100, 50, "DUR", TextCentred);
    // Frame 202 leaves 5 pixels on every side of field 103: 360 to 470 across around 365 to 465,
    // and 10 to 70 down around 15 to 65.
    toolkit.CreateFrame(202, 360, 10, 110, 60, "", FrameSunken);
    toolkit.CreateDropDownList(100, 20, 10, 330, 200);
    for (const char* item : {"YAMAHA/Technics", "CASIO/Bontempi", "Roland/Kawai/GEM", "Honer"})
        toolkit.AppendItem(100, -1, item);
    toolkit.SetState(100, 0);
}

std::vector<unsigned char> BmpFile(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

// Computed from the position alone, so the same size gives the same picture each time. Pixel (1,
// 0) is (37, 0, 11), and at (7, 0) red wraps round from 259 to 3.
QImage PatternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x + y) * 11 % 256));
    return image;
}

}  // namespace melvora::testing

/*
 * Plays the user and the event loop for the benchmarks. Construction starts the program and
 * empties its queue; after that GiveInput raises events, and HandleQueued takes them, runs the
 * control cycle and lets Qt repaint. The toolkit's queue and Qt's own are separate, so Settle
 * moves only Qt's side forward.
 */
#include "CycleDriver.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include "app/Shell.h"
#include "keyboard/Keyboard.h"
#include "ui/Controls.h"

namespace melvora::bench {

bool EventCounter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint:
            ++paints[watched];
            ++paintsTotal;
            break;
        case QEvent::ChildAdded:
            ++childrenAdded;
            break;
        case QEvent::ChildRemoved:
            ++childrenRemoved;
            break;
        default:
            break;
    }
    // False passes the event on to its receiver: the filter counts and never swallows.
    return false;
}

void EventCounter::Clear() {
    paints.clear();
    paintsTotal = childrenAdded = childrenRemoved = 0;
}

CycleDriver::CycleDriver(std::uint32_t seed) : rng_(seed) {
    if (!StartUp(app)) throw std::runtime_error("the toolkit could not start");
    Window()->activateWindow();
    // Events queued by start-up and activation are taken and dropped below, so the first
    // HandleQueued sees only what GiveInput raised.
    Settle();
    while (toolkit.PendingEventCount() > 0) toolkit.WaitForEvent();
}

CycleDriver::~CycleDriver() {
    ShutDown(app);
}

const std::vector<int>& CycleDriver::AllIds() {
    static const std::vector<int> ids = [] {
        std::vector<int> all;
        for (int id = 1; id <= KeyPartCount; ++id) all.push_back(id);
        for (int id = 42; id <= 89; ++id) all.push_back(id);  // note labels (24 of these)
        for (int id : {MinorBox, SeventhBox, MajorSeventhBox, BrandBox, ChordTitleField, KeysField,
                       QualityField, OptionsFrame, QualityFrame})
            all.push_back(id);
        return all;
    }();
    return ids;
}

int CycleDriver::IdOf(const QObject* widget) const {
    if (widget == Window()) return 0;
    for (int id : AllIds())
        if (toolkit.WidgetOf(id) == widget) return id;
    return -1;
}

void CycleDriver::Click(int id) {
    QWidget* widget = toolkit.WidgetOf(id);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void CycleDriver::GiveInput() {
    // Rolls of 0..59 click a key, 60..89 an option box and 90..99 change the family.
    const int roll = Pick(100);
    if (roll < 60) {
        Click(1 + Pick(KeyPartCount));
    } else if (roll < 90) {
        // The maj7 box stands last in the array, so Pick(2) leaves it out while it is hidden.
        const bool maj7Shown = toolkit.WidgetOf(MajorSeventhBox)->isVisible();
        const int boxes[] = {MinorBox, SeventhBox, MajorSeventhBox};
        Click(boxes[Pick(maj7Shown ? 3 : 2)]);
    } else {
        auto* list = static_cast<QComboBox*>(toolkit.WidgetOf(BrandBox));
        // A step of 1..3 modulo 4 never lands on the current entry: from 2 it reaches 3, 0 or 1.
        // So the index really changes.
        list->setCurrentIndex((list->currentIndex() + 1 + Pick(3)) % 4);  // as a user's choice
    }
}

int CycleDriver::HandleQueued() {
    int handled = 0;
    while (toolkit.PendingEventCount() > 0) {
        // Other kinds of event are taken off the queue but neither handled nor counted.
        if (toolkit.WaitForEvent() != ControlEvent) continue;
        RunControlCycle(app, toolkit.EventControl());
        ++handled;
    }
    // As the loop's next WaitForEvent does before Qt runs.
    toolkit.ApplyPendingChanges();
    // The repaint belongs to the cycle, so it has to happen before the caller stops its clock.
    Settle();
    return handled;
}

void CycleDriver::Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void CycleDriver::FullRepaint() {
    // update() of the window alone repaints only its non-opaque children: every widget is marked.
    QWidget* window = Window();
    window->update();
    for (QWidget* widget : window->findChildren<QWidget*>()) widget->update();
    Settle();
}

namespace {
// The field is compared with a line's first word, colon included; other lines are skipped to their
// end. Gives -1 when no line matches.
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long value = 0;
    while (status >> name) {
        if (name == field) {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}
}  // namespace

long ResidentKiB() {
    return StatusKiB("VmRSS:");
}

long PeakResidentKiB() {
    return StatusKiB("VmHWM:");
}

}  // namespace melvora::bench

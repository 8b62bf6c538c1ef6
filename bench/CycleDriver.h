#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include <QObject>

#include "app/App.h"
#include "ui/qt/QtToolkit.h"

class QWidget;

namespace melvora::bench {

// Counts, for the whole application, the paint events each widget receives and every child
// object added to or removed from a parent.
class EventCounter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Clear();

    std::map<const QObject*, long> paints;
    long paintsTotal = 0;
    long childrenAdded = 0;
    long childrenRemoved = 0;
};

// The program started on the real Qt toolkit (whatever platform QT_QPA_PLATFORM names, offscreen
// for the benchmarks), with a realistic mix of user input: mostly key clicks, then option clicks,
// then family changes.
class CycleDriver {
public:
    explicit CycleDriver(std::uint32_t seed);
    ~CycleDriver();
    CycleDriver(const CycleDriver&) = delete;
    CycleDriver& operator=(const CycleDriver&) = delete;

    // One user input delivered to its widget; the ControlEvents it raises stay queued.
    void GiveInput();
    // Takes every queued event and runs the program's control cycle for each ControlEvent, then
    // lets Qt repaint what changed.
    // Returns the number of ControlEvents handled.
    int HandleQueued();
    // Lets Qt deliver what is posted (input side effects, repaints).
    static void Settle();
    // Marks the window and every widget in it for repainting and lets Qt repaint them.
    void FullRepaint();

    QWidget* Window() const { return toolkit.WidgetOf(0); }
    // The id behind a widget of the window, or -1.
    int IdOf(const QObject* widget) const;
    // Every id under which the program creates a control.
    static const std::vector<int>& AllIds();

    QtToolkit toolkit;
    App app{toolkit};

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    void Click(int id);

    std::mt19937 rng_;
};

// The resident set size and its peak, in KiB, from /proc/self/status.
long ResidentKiB();
long PeakResidentKiB();

}  // namespace melvora::bench

// The event cycle on the real Qt toolkit (offscreen): the program's handling of one control event
// and the repaint that follows, beside one full repaint of the window, measured in the same run.
// First a census (interleaved timings, paint events per widget, widgets made or destroyed), then
// the same two operations as Google Benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "CycleDriver.h"

namespace melvora::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

template <typename T>
double Median(std::vector<T> values) {
    // Without this, an empty list would reach values[n / 2 - 1] with n at 0.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // The mean of the middle two for an even count: 1, 2, 3, 10 gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Both point at locals of main, which sets them before the census and the benchmarks run; a
// registered benchmark function receives only its State.
CycleDriver* driver = nullptr;
EventCounter* counter = nullptr;

// Whether the window's pixels inside `rect` differ between the two pictures.
bool Changed(const QImage& before, const QImage& after, const QRect& rect) {
    // Clipped to the picture so that pixel() stays in range. QRect's right() and bottom() are
    // inclusive, hence the <= below; an empty intersection runs no loop and counts as unchanged.
    const QRect r = rect.intersected(before.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) return true;
    return false;
}

int Census(int cycles) {
    CycleDriver& d = *driver;
    QWidget* window = d.Window();
    // Compared with the counts at the end: objects made and destroyed again show in added and
    // removed, while lasting growth shows here.
    const qsizetype widgetsAtStart = QApplication::allWidgets().size();
    const qsizetype childrenAtStart = window->findChildren<QObject*>().size();

    std::vector<double> cycleUs, fullUs, paintsPerCycle, changedPaints, unchangedPaints;
    std::vector<double> fullPaints;
    std::map<int, long> unchangedById;
    long added = 0, removed = 0, handled = 0;
    for (int i = 0; i < cycles; ++i) {
        d.GiveInput();
        // Repaints caused by the input itself (a pressed button, say) are delivered now, so they
        // fall outside the timed cycle and are already in the first picture. The ControlEvents
        // stay queued for HandleQueued.
        CycleDriver::Settle();
        const QImage before = window->grab().toImage();

        counter->Clear();
        // A filter on the application object sees the events of the main thread's objects. It is
        // in place only around the timed call, because grab() paints the widgets too and would add
        // to the counts.
        qApp->installEventFilter(counter);
        const auto t0 = Clock::now();
        // Includes the repaint, as HandleQueued settles Qt before it returns.
        handled += d.HandleQueued();
        const auto t1 = Clock::now();
        qApp->removeEventFilter(counter);
        cycleUs.push_back(Microseconds(t1 - t0));
        added += counter->childrenAdded;
        removed += counter->childrenRemoved;

        const QImage after = window->grab().toImage();
        long changed = 0, unchanged = 0;
        for (const auto& [widget, count] : counter->paints) {
            const int id = d.IdOf(widget);
            const auto* w = qobject_cast<const QWidget*>(widget);
            // The window (id 0) is judged by the whole picture, a widget inside it by its own
            // rectangle in window coordinates. Anything else, such as a popup with a window of its
            // own, is not in the pictures and counts as changed.
            const bool differs =
                id == 0 ? before != after
                : w && w->window() == window
                    ? Changed(before, after, QRect(w->mapTo(window, QPoint()), w->size()))
                    : true;
            (differs ? changed : unchanged) += count;
            // Widgets without a known id are gathered under -1.
            if (!differs) unchangedById[id] += count;
        }
        paintsPerCycle.push_back(static_cast<double>(counter->paintsTotal));
        changedPaints.push_back(static_cast<double>(changed));
        unchangedPaints.push_back(static_cast<double>(unchanged));

        // The full repaint is timed in the same round as the cycle, so that a slow or busy spell
        // of the machine weighs on both medians alike.
        counter->Clear();
        qApp->installEventFilter(counter);
        const auto f0 = Clock::now();
        d.FullRepaint();
        const auto f1 = Clock::now();
        qApp->removeEventFilter(counter);
        fullUs.push_back(Microseconds(f1 - f0));
        fullPaints.push_back(static_cast<double>(counter->paintsTotal));
        if (std::getenv("MELVORA_DEBUG_FULL") && i == 0)
            for (const auto& [widget, count] : counter->paints)
                std::printf("full: %d %s %ld\n", d.IdOf(widget), widget->metaObject()->className(),
                            count);
    }
    const double cycleMedian = Median(cycleUs), fullMedian = Median(fullUs);
    std::printf("census over %d inputs (%ld control events), interleaved with full repaints\n",
                cycles, handled);
    std::printf("  event cycle median        %9.1f us\n", cycleMedian);
    std::printf("  full repaint median       %9.1f us\n", fullMedian);
    // Medians of 200 us and 800 us give 0.250, within the goal.
    std::printf("  ratio cycle / full        %9.3f   (goal <= 0.5)\n", cycleMedian / fullMedian);
    std::printf("  paint events per cycle    median %.0f (full repaint: %.0f)\n",
                Median(paintsPerCycle), Median(fullPaints));
    std::printf("    on widgets whose pixels changed   median %.0f\n", Median(changedPaints));
    std::printf("    on widgets whose pixels stayed    median %.0f\n", Median(unchangedPaints));
    if (!unchangedById.empty()) {
        std::printf("    repainted unchanged, by control id (total over the run):");
        for (const auto& [id, count] : unchangedById) std::printf(" %d:%ld", id, count);
        std::printf("\n");
    }
    std::printf("  child objects added %ld, removed %ld during the cycles\n", added, removed);
    std::printf("  widgets: %lld at start, %lld now; window children: %lld at start, %lld now\n",
                static_cast<long long>(widgetsAtStart),
                static_cast<long long>(QApplication::allWidgets().size()),
                static_cast<long long>(childrenAtStart),
                static_cast<long long>(window->findChildren<QObject*>().size()));
    std::printf(
        "CENSUS cycle_us=%.2f full_us=%.2f ratio=%.4f paints=%.0f unchanged_paints=%.0f "
        "added=%ld removed=%ld\n",
        cycleMedian, fullMedian, cycleMedian / fullMedian, Median(paintsPerCycle),
        Median(unchangedPaints), added, removed);
    // Brings the census out before the benchmarks start, even when stdout is a buffered pipe or
    // file.
    std::fflush(stdout);
    return 0;
}

// Only HandleQueued is timed, by hand: the input and its side effects come before t0.
// SetIterationTime takes seconds, and UseManualTime below makes the benchmark use them in place of
// its own clock.
void BM_EventCycle(benchmark::State& state) {
    for (auto _ : state) {
        driver->GiveInput();
        CycleDriver::Settle();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(driver->HandleQueued());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_EventCycle)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        driver->FullRepaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_FullRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace melvora::bench

int main(int argc, char** argv) {
    // The final 0 keeps a platform the caller has already set. This must come before the driver
    // starts the toolkit.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int censusCycles = 1000;
    // atoi turns text that is no number into 0, which skips the census, as does a negative count.
    if (const char* n = std::getenv("MELVORA_CENSUS_CYCLES")) censusCycles = std::atoi(n);
    benchmark::Initialize(&argc, argv);
    // A fixed seed, so that runs draw from the same random sequence and stay comparable.
    melvora::bench::CycleDriver driver(12345);
    melvora::bench::EventCounter counter;
    melvora::bench::driver = &driver;
    melvora::bench::counter = &counter;
    if (censusCycles > 0) melvora::bench::Census(censusCycles);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    melvora::bench::driver = nullptr;
    return 0;
}

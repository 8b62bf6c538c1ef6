#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace melvora::qt {

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) end the program as closing
// its window does, so that it lets go of what it holds (keys sent to a keyboard). The handler
// only writes the signal's number into a pipe that the main thread's event loop watches; the
// main thread then closes any open dialog and calls `onSignal`. Further signals do not cut the
// closing short, which lets go of the keys sent: they only limit it to HurrySeconds more, after
// which the first signal ends a program that is stuck. One per process.
class QuitSignals {
public:
    static constexpr unsigned HurrySeconds = 2;

    explicit QuitSignals(std::function<void()> onSignal);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The first signal that came, or 0.
    int Received() const;

    // Ends the process by the signal that came, as it would have ended without the handler,
    // for whoever waits for it; does nothing when none came.
    void EndBySignal() const;

private:
    void Read();

    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace melvora::qt

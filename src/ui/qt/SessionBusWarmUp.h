#pragma once

#include <atomic>
#include <thread>

namespace melvora::qt {

// Connects Qt's session bus connection on a thread of its own as soon as the application
// exists. Qt's accessibility bridge asks for that connection when the window is first shown and
// blocks until it stands; without a session bus Qt even starts dbus-launch to look for one,
// which takes several milliseconds. Made this way, the wait runs beside the loading of the
// pictures and fonts. Qt keeps one such connection per process, so the bridge finds it made.
// The thread touches no program state and has ended once Join returns.
class SessionBusWarmUp {
public:
    SessionBusWarmUp() = default;
    ~SessionBusWarmUp() { Join(); }
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

    // Call with the application made; a second call does nothing.
    void Start();
    void Join();
    // Whether the thread runs and has not connected yet.
    bool Connecting() const { return thread_.joinable() && !connected_.load(); }
    // Whether no bus was named in the environment when started, so that Qt looks for one
    // (dbus-launch): a wait of several milliseconds. A named bus is connected in about one.
    bool SearchingForBus() const { return searching_; }

private:
    std::thread thread_;
    bool started_ = false;
    bool searching_ = false;
    std::atomic<bool> connected_{false};
};

}  // namespace melvora::qt

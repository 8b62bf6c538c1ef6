#pragma once

#include <atomic>

#include "ui/qt/WarmUpThread.h"

namespace melvora::qt {

// Connects Qt's session bus connection on a thread of its own as soon as the application
// exists. Qt's accessibility bridge asks for that connection when the window is first shown and
// blocks until it stands; without a session bus Qt even starts dbus-launch to look for one,
// which takes several milliseconds. Made this way, the wait runs beside the loading of the
// pictures and fonts. Qt keeps one such connection per process, so the bridge finds it made.
class SessionBusWarmUp {
public:
    // Call with the application made; a second call does nothing.
    void Start();
    void Join() { thread_.Join(); }
    // Whether the thread runs and has not connected yet.
    bool Connecting() const { return thread_.Joinable() && !connected_.load(); }
    // Whether no bus was named in the environment when started, so that Qt looks for one
    // (dbus-launch): a wait of several milliseconds. A named bus is connected in about one.
    bool SearchingForBus() const { return searching_; }

private:
    bool searching_ = false;
    std::atomic<bool> connected_{false};
    WarmUpThread thread_;  // last: it is joined before the flags it sets go
};

}  // namespace melvora::qt

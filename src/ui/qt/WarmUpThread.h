#pragma once

#include <functional>
#include <thread>

namespace melvora::qt {

// One start-up job on a thread of its own, so that work Qt or a library would do later on the
// main thread is done beside it. A job only does early what would be done anyway, touches no
// program state, and is left to its usual time when no thread can be had. The thread has ended
// once Join returns, at the latest when the owner goes.
class WarmUpThread {
public:
    WarmUpThread() = default;
    ~WarmUpThread() { Join(); }
    WarmUpThread(const WarmUpThread&) = delete;
    WarmUpThread& operator=(const WarmUpThread&) = delete;

    // Starts `job`; a second call does nothing.
    void Start(std::function<void()> job);
    void Join();
    bool Started() const { return started_; }
    // Whether the job's thread has been started and not joined yet.
    bool Joinable() const { return thread_.joinable(); }

private:
    std::thread thread_;
    bool started_ = false;
};

}  // namespace melvora::qt

#include "ui/qt/WarmUpThread.h"

#include <system_error>
#include <utility>

namespace melvora::qt {

void WarmUpThread::Start(std::function<void()> job) {
    if (started_) return;
    started_ = true;
    try {
        thread_ = std::thread(std::move(job));
    } catch (const std::system_error&) {
        // No thread to be had: the work is done at its usual time instead.
    }
}

void WarmUpThread::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace melvora::qt

#pragma once

#include <thread>

namespace melvora::qt {

// Reads fontconfig's configuration on a thread of its own while Qt connects to the display.
// Loading it takes several milliseconds (a few dozen XML files and the font caches), and Qt
// would do it on the main thread at the first text it measures, after the window is mapped.
// fontconfig keeps one configuration per process, so Qt later finds it loaded. The thread
// touches no program state and has ended once Join returns.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp() { Join(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void Join();

private:
    std::thread thread_;
};

}  // namespace melvora::qt

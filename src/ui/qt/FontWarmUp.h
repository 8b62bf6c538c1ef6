#pragma once

#include "ui/qt/WarmUpThread.h"

namespace melvora::qt {

// Reads fontconfig's configuration on a thread of its own while Qt connects to the display.
// Loading it takes several milliseconds (a few dozen XML files and the font caches), and Qt
// would do it on the main thread at the first text it measures, after the window is mapped.
// fontconfig keeps one configuration per process, so Qt later finds it loaded.
class FontWarmUp {
public:
    FontWarmUp();
    void Join() { thread_.Join(); }

private:
    WarmUpThread thread_;
};

}  // namespace melvora::qt

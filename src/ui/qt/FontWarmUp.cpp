#include "ui/qt/FontWarmUp.h"

#include <system_error>

#include <fontconfig/fontconfig.h>

namespace melvora::qt {

FontWarmUp::FontWarmUp() {
    try {
        // FcInit is safe to race: should Qt ask first, both load and fontconfig keeps one.
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt loads the configuration itself, as it would anyway.
    }
}

void FontWarmUp::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace melvora::qt

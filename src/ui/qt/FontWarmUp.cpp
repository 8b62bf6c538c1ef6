#include "ui/qt/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace melvora::qt {

// FcInit is safe to race: should Qt ask first, both load and fontconfig keeps one.
FontWarmUp::FontWarmUp() {
    thread_.Start([] { FcInit(); });
}

}  // namespace melvora::qt

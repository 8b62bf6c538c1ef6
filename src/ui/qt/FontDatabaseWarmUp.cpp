#include "ui/qt/FontDatabaseWarmUp.h"

#include <system_error>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace melvora::qt {

void FontDatabaseWarmUp::Start() {
    if (started_) return;
    started_ = true;
    try {
        thread_ = std::thread([] { (void)QFontDatabase::families(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt fills the database at the first text, as it would anyway.
    }
}

void FontDatabaseWarmUp::Join() {
    if (thread_.joinable()) thread_.join();
}

int MakeFontEnginesWhile(const std::vector<QFont>& fonts, const std::function<bool()>& idle) {
    // Any text makes the engine; its glyphs are drawn when they are first painted.
    const QString sample = QStringLiteral("Akkord 0123456789");
    int made = 0;
    for (const QFont& font : fonts) {
        if (!idle()) break;
        (void)QFontMetrics(font).horizontalAdvance(sample);
        ++made;
    }
    return made;
}

}  // namespace melvora::qt

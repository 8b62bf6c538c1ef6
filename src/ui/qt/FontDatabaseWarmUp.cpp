#include "ui/qt/FontDatabaseWarmUp.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace melvora::qt {

void FontDatabaseWarmUp::Start() {
    thread_.Start([] { (void)QFontDatabase::families(); });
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

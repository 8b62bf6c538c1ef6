#include "sound/QtSoundMemory.h"

#include <QSettings>

namespace melvora {
namespace {

const char* const Key = "sound/enabled";

// Kept where the platform keeps settings (~/.config/melvora/melvora.conf on Linux).
QSettings Settings() {
    return QSettings(QStringLiteral("melvora"), QStringLiteral("melvora"));
}

}  // namespace

bool QtSoundMemory::SoundWanted() {
    return Settings().value(Key, false).toBool();
}

void QtSoundMemory::RememberSoundWanted(bool wanted) {
    Settings().setValue(Key, wanted);
}

}  // namespace melvora

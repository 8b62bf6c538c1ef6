#include "sound/QtSoundMemory.h"

#include <QSettings>

namespace melvora {
namespace {

const char* const Key = "Ton/an";

// The program's one settings file, shared with the MIDI choice (~/.config/Melvora/Melvora.conf).
QSettings Settings() {
    return QSettings(QStringLiteral("Melvora"), QStringLiteral("Melvora"));
}

}  // namespace

bool QtSoundMemory::SoundWanted() {
    return Settings().value(Key, false).toBool();
}

void QtSoundMemory::RememberSoundWanted(bool wanted) {
    Settings().setValue(Key, wanted);
}

}  // namespace melvora

#include "sound/QtSoundMemory.h"

#include "settings/ProgramSettings.h"

namespace melvora {
namespace {

// In the program's one settings file, shared with the MIDI choice.
const QString Key = QStringLiteral("Ton/an");

}  // namespace

bool QtSoundMemory::SoundWanted() {
    return ProgramSettings().Value(Key, false).toBool();
}

std::string QtSoundMemory::RememberSoundWanted(bool wanted) {
    return ProgramSettings().SetValue(Key, wanted);
}

}  // namespace melvora

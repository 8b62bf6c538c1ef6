#pragma once

#include "sound/SoundFeature.h"

namespace melvora {

// The "Ton" choice in the program's QSettings (group "sound", key "enabled").
class QtSoundMemory final : public SoundMemory {
public:
    bool SoundWanted() override;
    void RememberSoundWanted(bool wanted) override;
};

}  // namespace melvora

#pragma once

#include "sound/SoundFeature.h"

namespace melvora {

// The "Ton" choice in the program's settings file (key "Ton/an").
class QtSoundMemory final : public SoundMemory {
public:
    bool SoundWanted() override;
    std::string RememberSoundWanted(bool wanted) override;
};

}  // namespace melvora

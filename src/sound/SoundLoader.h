#pragma once

#include <memory>
#include <string>

#include "sound/SoundOptions.h"
#include "sound/SoundOutput.h"

namespace melvora {

// The file name of the synthesizer module.
inline constexpr const char* SoundModuleName = "melvora-sound.so";

// Loads the synthesizer module (only now: the program itself does not link the synthesizer) and
// opens its output. Never fails: an output that could not be made is unavailable and says why.
std::unique_ptr<SoundOutput> OpenSoundOutput(const SoundOptions& options = {});

// Why sound cannot work, as far as it shows without loading anything: no soundfont file, no
// module. Fine when it may work (the sound server is found only by opening). A few file
// lookups, cheap enough to repeat once a second.
SoundCheck SoundPrecheck(const SoundOptions& options = {});

// An output that makes no sound, standing in when no synthesizer could be opened.
std::unique_ptr<SoundOutput> UnavailableOutput(std::string problem);

}  // namespace melvora

// The one symbol the synthesizer module exports; the program finds it with dlsym.
#include "sound/FluidSynthOutput.h"
#include "sound/SoundLoader.h"

extern "C" __attribute__((visibility("default"))) melvora::SoundOutput* MelvoraOpenSound(
    const melvora::SoundOptions* options) {
    return new melvora::FluidSynthOutput(options != nullptr ? *options : melvora::SoundOptions{});
}

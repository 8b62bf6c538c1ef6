#pragma once

#include <memory>

#include "sound/SoundFeature.h"
#include "sound/SoundOutput.h"

namespace melvora::web {

// "Ton" remembered in the browser's local storage.
class WebSoundMemory final : public SoundMemory {
public:
    bool SoundWanted() override;
    std::string RememberSoundWanted(bool wanted) override;
};

// The page's synthesizer (FluidSynth for the web with the TimGM6mb soundfont, through Web
// Audio), which the page fetches when the first chord is played.
class WebSoundOutput final : public SoundOutput {
public:
    bool Available() const override;
    std::string Problem() const override;
    std::string DriverName() const override;
    void PlayChord(std::span<const int> notes) override;
    void StopAll() override;
    void Close() override;
    // The page's Web Audio is not lost as a sound server is: it plays while available.
    bool KeepPlaying(Retry) override { return Available(); }

private:
    bool closed_ = false;
};

std::unique_ptr<SoundOutput> OpenWebSound();

}  // namespace melvora::web

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Feature.h"
#include "sound/SoundOutput.h"

namespace melvora {

// Where the "Ton" choice is kept between runs.
class SoundMemory {
public:
    virtual ~SoundMemory() = default;
    virtual bool SoundWanted() = 0;  // false when nothing was ever remembered
    virtual void RememberSoundWanted(bool wanted) = 0;
};

// Status texts (Latin-1).
inline constexpr const char* NoSoundText =
    "kein Ton verf\xFC"
    "gbar";

// "Ton" in the panel: while ticked, every newly resolved chord sounds. The synthesizer is opened
// only when sound is first wanted: when the box is ticked, or, when it was left ticked, from a
// zero-length timer once the window is up.
class SoundFeature final : public Feature {
public:
    using Opener = std::function<std::unique_ptr<SoundOutput>()>;

    // `problem` is what is known to stop sound before anything is opened ("" for nothing).
    SoundFeature(SoundMemory& memory, Opener open, std::string problem = {});

    void Start(App& app) override;
    bool TakeEvent(App& app, const FeatureEvent& event) override;
    void ChordResolved(App& app, const ResolvedChord& chord, ChordOrigin origin) override;
    void ShutDown(App& app) override;

private:
    void Toggled(App& app);
    // Opens the output on first use; false (and the panel says so) when there is no sound.
    bool Ready(App& app);
    void ShowNoSound(App& app, const std::string& why);

    SoundMemory& memory_;
    Opener open_;
    std::string problem_;
    std::unique_ptr<SoundOutput> output_;
    bool wanted_ = false;
    bool unavailable_ = false;
    std::vector<int> currentNotes_;
};

}  // namespace melvora

#pragma once

#include <functional>
#include <memory>
#include <string>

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

// "Ton" in the panel: while ticked, every chord chosen sounds. The synthesizer is opened only
// when sound is first wanted: when the box is ticked, or, when it was left ticked, from a
// zero-length timer once the window is up. While ticked, the audio driver is watched once a
// second: a lost one is said in the status and once on standard error, and is opened again as
// soon as its server answers (at the latest when the next chord is to sound).
class SoundFeature final : public Feature {
public:
    using Opener = std::function<std::unique_ptr<SoundOutput>()>;
    static constexpr int WatchTimerId = 3201;
    static constexpr int WatchMilliseconds = 1000;

    // `problem` is what is known to stop sound before anything is opened ("" for nothing).
    SoundFeature(SoundMemory& memory, Opener open, std::string problem = {});

    void Start(FeatureHost& host) override;
    bool TakeEvent(FeatureHost& host, const FeatureEvent& event) override;
    void ChordChosen(FeatureHost& host, const ResolvedChord& chord, ChordOrigin origin) override;
    void ShutDown(FeatureHost& host) override;

private:
    void Toggled(FeatureHost& host);
    // Opens the output on first use; false (and the panel says so) when there is no sound.
    bool Ready(FeatureHost& host);
    // Whether the driver plays (opening it again when it was lost), with the status to match.
    bool Playing(FeatureHost& host, SoundOutput::Retry retry = SoundOutput::Retry::AnyDriver);
    void Play(FeatureHost& host, const ResolvedChord& chord);
    void ShowNoSound(FeatureHost& host, const std::string& why);
    void SetStatus(FeatureHost& host, const std::string& latin1);

    SoundMemory& memory_;
    Opener open_;
    std::string problem_;
    std::unique_ptr<SoundOutput> output_;
    bool wanted_ = false;
    bool unavailable_ = false;
    bool lost_ = false;
    std::string status_;  // what the status field shows
};

}  // namespace melvora

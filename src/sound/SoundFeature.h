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
    // Empty when the choice is kept; else why not, in a word or two (UTF-8).
    virtual std::string RememberSoundWanted(bool wanted) = 0;
};

// Status texts (Latin-1) that name no driver.
inline constexpr const char* NoSoundText =
    "kein Ton verf\xFC"
    "gbar";
inline constexpr const char* NoModuleText = "kein Ton: Klangmodul fehlt";
inline constexpr const char* NoSoundfontText = "kein Ton: kein Soundfont";
inline constexpr const char* NoServerText = "kein Ton: kein Tonserver";

// "Ton" in the panel: while ticked, every chord chosen sounds. The synthesizer is opened only
// when sound is first wanted: when the box is ticked, or, when it was left ticked, from a
// zero-length timer once the window is up. What can come back by itself, a sound server that
// is not there yet or went away and a soundfont not yet installed, is said in the status and
// once on standard error, and while ticked is looked for once a second (and whenever a chord is
// to sound): sound starts as soon as it is there. What only a new installation mends (the
// synthesizer module missing or broken) greys the box for the run, with its reason. A choice
// the memory cannot keep is said below the status until one is kept.
class SoundFeature final : public Feature {
public:
    using Opener = std::function<std::unique_ptr<SoundOutput>()>;
    using Precheck = std::function<SoundCheck()>;
    static constexpr int WatchTimerId = 3201;
    static constexpr int WatchMilliseconds = 1000;

    // `precheck` looks, without loading anything, for what stops sound (none: nothing does).
    SoundFeature(SoundMemory& memory, Opener open, Precheck precheck = {});

    void Start(FeatureHost& host) override;
    bool TakeEvent(FeatureHost& host, const FeatureEvent& event) override;
    void ChordChosen(FeatureHost& host, ChordView chord, ChordOrigin origin) override;
    void ShutDown(FeatureHost& host) override;

private:
    // What keeps sound from playing that may come back; each is said once on standard error.
    enum class Missing { Nothing, Soundfont, Server, Driver };

    void Toggled(FeatureHost& host);
    // Makes sound play where it can, opening what it needs, and says whether it plays now;
    // otherwise the status says what is missing and the watch looks again.
    bool EnsureSounding(FeatureHost& host,
                        SoundOutput::Retry retry = SoundOutput::Retry::AnyDriver);
    // Opens the synthesizer; false when it cannot, for now (a soundfont) or for the run.
    bool Open(FeatureHost& host);
    SoundCheck Check() const;
    void PlayNotes(const ChordValues& chord);
    void Miss(FeatureHost& host, Missing what);
    void Disable(FeatureHost& host, const char* status, const std::string& why);
    void Watch(FeatureHost& host);
    void SetStatus(FeatureHost& host, const std::string& latin1);
    void Remember(FeatureHost& host, bool wanted);
    void ShowStatus(FeatureHost& host);

    SoundMemory& memory_;
    Opener open_;
    Precheck precheck_;
    std::unique_ptr<SoundOutput> output_;
    bool wanted_ = false;
    bool unavailable_ = false;
    Missing missing_ = Missing::Nothing;  // what was said missing last
    std::string status_;                  // what the status field says of the sound
    std::string notKept_;                 // and below, a choice that could not be kept
    std::string shown_;                   // both, as the field shows them
    bool asked_ = false;                  // the user is ticking or unticking the box now
};

}  // namespace melvora

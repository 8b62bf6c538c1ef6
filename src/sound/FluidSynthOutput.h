#pragma once

#include <fluidsynth.h>

#include <span>
#include <string>
#include <vector>

#include "modules/SharedLock.h"
#include "sound/SoundOptions.h"
#include "sound/SoundOutput.h"

namespace melvora {

// Audio settings: one period of PeriodFrames, PeriodCount periods queued, at SampleRate. The
// sound of an event leaves the program at most PeriodFrames * PeriodCount / SampleRate later.
inline constexpr int SampleRate = 44100;
inline constexpr int PeriodFrames = 441;
inline constexpr int PeriodCount = 2;
// The JACK client of the synthesizer: a name of its own, so that it never takes "Melvora" from
// the MIDI ports when both come back after a restart of the server (JACK would name the later of
// two clients of one name "Melvora-01", and patchbays that connect by name would miss it).
inline constexpr const char* JackClientName = "Melvora-Ton";

// The lock every output holds while it opens or closes an audio driver, for the whole module:
// the program shares it with its other users of libjack (a driver may be a JACK client).
SharedLock& AudioDriverLock();

// Chords on FluidSynth.
// Supports: a General MIDI soundfont's acoustic grand piano (program 0) on channel 0, reverb and
// chorus off; audio through FluidSynth's own drivers, the first of the given list that opens; the
// release of each chord scheduled on FluidSynth's sequencer, which runs inside the synthesizer's
// rendering, so no thread of this program is involved.
// A driver is lost when FluidSynth logs an error while it plays (its drivers do so when their
// server goes away, and then stop); KeepPlaying() then closes it and opens one again, the
// synthesizer and its soundfont staying loaded. When no driver opens at first (no sound server
// yet), the synthesizer stays loaded the same way and KeepPlaying() tries again.
// Limits: one chord at a time; the soundfont is the first one of the list that exists; without a
// driver (an empty list) nothing is played and Render() makes the samples instead. JACK's client
// starts a JACK server unless JACK_NO_START_SERVER is set: the program sets it at start.
class FluidSynthOutput final : public SoundOutput {
public:
    explicit FluidSynthOutput(const SoundOptions& options);
    ~FluidSynthOutput() override;
    FluidSynthOutput(const FluidSynthOutput&) = delete;
    FluidSynthOutput& operator=(const FluidSynthOutput&) = delete;

    bool Available() const override { return synth_ != nullptr; }
    std::string Problem() const override { return problem_; }
    void PlayChord(std::span<const int> notes) override;
    void StopAll() override;
    void Close() override;
    bool KeepPlaying(Retry retry) override;

    // Without an audio driver: renders the next frames as interleaved stereo floats.
    void Render(std::span<float> interleavedStereo);
    std::string DriverName() const override { return driverName_; }
    // The soundfont in use.
    const std::string& SoundfontPath() const { return soundfontPath_; }

private:
    bool StartSynth(const SoundOptions& options);
    bool StartDriver(std::span<const std::string> drivers);
    bool DriverLost() const;
    void ReleaseChord();

    std::string problem_;
    std::string driverName_;
    std::string soundfontPath_;
    std::vector<std::string> drivers_;
    unsigned errorsAtStart_ = 0;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_sequencer_t* sequencer_ = nullptr;
    fluid_seq_id_t synthClient_ = -1;
    fluid_audio_driver_t* driver_ = nullptr;
    std::vector<int> sounding_;
};

}  // namespace melvora

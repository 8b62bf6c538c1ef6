#pragma once

#include <span>
#include <string>

namespace melvora {

// How long a chord sounds before its notes are released.
inline constexpr int ChordMilliseconds = 1200;

// A synthesizer that sounds chords. Every call comes from the main thread; an implementation that
// renders on a thread of its own keeps that thread to itself.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // False when no sound can be made; Problem() then says why in one short line.
    virtual bool Available() const = 0;
    virtual std::string Problem() const = 0;
    // The audio driver that plays ("pulseaudio", "alsa", "jack"); empty when there is none.
    virtual std::string DriverName() const = 0;
    // Sounds the MIDI notes together for ChordMilliseconds, then lets them fade out naturally.
    // The chord before it is released at once.
    virtual void PlayChord(std::span<const int> notes) = 0;
    // Silences every note at once.
    virtual void StopAll() = 0;
    // Silences every note and closes the audio output; the output is unavailable afterwards.
    virtual void Close() = 0;
    // Which drivers a lost one is replaced by: the one lost only (a cheap look, for a watch
    // that runs while the server is gone), or the first of all that opens.
    enum class Retry { LostDriver, AnyDriver };
    // Whether the audio driver plays. Once it is lost (its server went away), closes it and
    // tries to open one again (each try fails at once while no server answers); until one
    // opens, false, with DriverName() the one lost. False as well for an unavailable output.
    virtual bool KeepPlaying(Retry retry) = 0;
};

}  // namespace melvora

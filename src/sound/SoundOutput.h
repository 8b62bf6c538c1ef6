#pragma once

#include <span>
#include <string>

namespace melvora {

// How long a chord sounds before its notes are released.
inline constexpr int ChordMilliseconds = 1200;

// What a cheap look at files, before anything is loaded, finds against sound.
struct SoundCheck {
    enum class Kind {
        Fine,         // nothing (whether a sound server answers shows only by opening)
        NoSoundfont,  // no soundfont file: one may yet be installed, so it is looked for again
        NoModule,     // the program's own synthesizer module is missing: only reinstalling mends it
    };
    Kind kind = Kind::Fine;
    std::string why;  // one short line; empty when fine
};

// A synthesizer that sounds chords. Every call comes from the main thread; an implementation that
// renders on a thread of its own keeps that thread to itself.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // False when no sound can be made; Problem() then says why in one short line. An output
    // whose synthesizer is ready but finds no sound server is available: KeepPlaying() looks.
    virtual bool Available() const = 0;
    virtual std::string Problem() const = 0;
    // The audio driver that plays, or the one lost ("pulseaudio", "alsa", "jack"); empty while
    // none has opened yet.
    virtual std::string DriverName() const = 0;
    // Sounds the MIDI notes together for ChordMilliseconds, then lets them fade out naturally.
    // The chord before it is released at once.
    virtual void PlayChord(std::span<const int> notes) = 0;
    // Silences every note at once.
    virtual void StopAll() = 0;
    // Silences every note and closes the audio output; the output is unavailable afterwards.
    virtual void Close() = 0;
    // Which drivers are tried when none plays: the one lost only, or the first of the list
    // while none has opened yet (a cheap look, for a watch that runs while no server
    // answers), or the first of all that opens.
    enum class Retry { LostDriver, AnyDriver };
    // Whether the audio driver plays. When none has opened yet, or the one that played is lost
    // (its server went away), closes what is left and tries to open one (each try fails at once
    // while no server answers); until one opens, false. False as well for an unavailable output.
    virtual bool KeepPlaying(Retry retry) = 0;
};

}  // namespace melvora

#include "sound/FluidSynthOutput.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <utility>

namespace melvora {
namespace {

constexpr int Channel = 0;
constexpr int PianoProgram = 0;
constexpr int Velocity = 100;

// Errors FluidSynth has logged since the module was loaded. Its drivers log one from their own
// thread when their server goes away (PulseAudio's write fails, JACK shuts the client down,
// ALSA's device is gone) and then stop playing, without any other sign to their owner.
std::atomic<unsigned> fluidErrors{0};

// Whether a JACK driver plays and its first error is still to be told to the shared lock: its
// client is then dead (see modules/SharedLock.h) until it is closed.
std::atomic<bool> jackDriverLive{false};

void CountFluidError(int, const char*, void*) {
    fluidErrors.fetch_add(1, std::memory_order_relaxed);
    if (jackDriverLive.exchange(false)) AudioDriverLock().Died();
}
void IgnoreFluidLog(int, const char*, void*) {}

// FluidSynth's log handlers are plain globals that its threads read: they are set once, by the
// first output, before any of FluidSynth's threads exists.
void TakeFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) {
            const bool error = level == FLUID_PANIC || level == FLUID_ERR;
            fluid_set_log_function(level, error ? CountFluidError : IgnoreFluidLog, nullptr);
        }
    });
}
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void IgnoreText(const char*) {}
void IgnoreGlib(const char*, int, const char*, void*) {}

template <typename T>
T Symbol(void* library, const char* name) {
    return library != nullptr ? reinterpret_cast<T>(dlsym(library, name)) : nullptr;
}

// Whether `code` lies in the same loaded file as `reference`.
bool SameFile(const void* code, const void* reference) {
    Dl_info a{}, b{};
    return code != nullptr && reference != nullptr && dladdr(code, &a) != 0 &&
           dladdr(reference, &b) != 0 && a.dli_fbase == b.dli_fbase;
}

// libjack's error and info handlers are plain globals that its client threads read, the MIDI
// module's among them, so they are written only while they are still libjack's own (which
// print) and never put back. No client of the program runs then: the MIDI module sets quiet
// handlers of its own before its first client, and FluidSynth's opens after this. A handler
// someone else set is left alone.
void QuietJack(void* jack) {
    using TextHandler = void (*)(const char*);
    const void* own = Symbol<const void*>(jack, "jack_set_error_function");
    for (const char* name : {"jack_error_callback", "jack_info_callback"}) {
        auto* handler = Symbol<TextHandler*>(jack, name);
        if (handler != nullptr && SameFile(reinterpret_cast<const void*>(*handler), own))
            *handler = IgnoreText;
    }
}

// While it lives, the libraries beneath FluidSynth keep quiet: a soundfont FluidSynth's own
// loader rejects goes on to libinstpatch, which complains through GLib; a driver that cannot open
// leaves ALSA's and JACK's own error texts on standard error. Their handlers are reached through
// the libraries FluidSynth has loaded (this module links none of them), and are put back
// afterwards, as other parts of the program may use the same libraries; JACK's stay quiet (see
// QuietJack). (That JACK's client starts no server of its own is the program's
// JACK_NO_START_SERVER, set before any thread.)
class QuietLibraries {
public:
    QuietLibraries() {
        TakeFluidLog();
        alsa_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        alsaSet_ = Symbol<AlsaSet>(alsa_, "snd_lib_error_set_handler");
        auto current = Symbol<AlsaHandler*>(alsa_, "snd_lib_error");
        if (alsaSet_ != nullptr && current != nullptr) {
            alsaSaved_ = *current;
            alsaSet_(IgnoreAlsaError);
        }
        jack_ = dlopen("libjack.so.0", RTLD_NOW | RTLD_NOLOAD);
        QuietJack(jack_);
        glib_ = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        glibRemove_ = Symbol<GlibRemove>(glib_, "g_log_remove_handler");
        auto glibSet = Symbol<GlibSet>(glib_, "g_log_set_handler");
        if (glibSet != nullptr && glibRemove_ != nullptr)
            glibHandler_ = glibSet(nullptr, GlibAllLevels, IgnoreGlib, nullptr);
    }

    ~QuietLibraries() {
        if (glibHandler_ != 0) glibRemove_(nullptr, glibHandler_);
        if (alsaSaved_ != nullptr) alsaSet_(alsaSaved_);
        for (void* library : {alsa_, jack_, glib_}) {
            if (library != nullptr) dlclose(library);
        }
    }
    QuietLibraries(const QuietLibraries&) = delete;
    QuietLibraries& operator=(const QuietLibraries&) = delete;

private:
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using AlsaSet = int (*)(AlsaHandler);
    using GlibSet = unsigned (*)(const char*, int, void (*)(const char*, int, const char*, void*),
                                 void*);
    using GlibRemove = void (*)(const char*, unsigned);
    static constexpr int GlibAllLevels = 0xFF;  // every level, with the fatal and recursion flags

    void* alsa_ = nullptr;
    AlsaSet alsaSet_ = nullptr;
    AlsaHandler alsaSaved_ = nullptr;
    void* jack_ = nullptr;
    void* glib_ = nullptr;
    GlibRemove glibRemove_ = nullptr;
    unsigned glibHandler_ = 0;
};

// A SoundFont 2 file is a RIFF file of form "sfbk". Checked here rather than by FluidSynth's own
// probe, which hands any other file to libinstpatch, and that prints to standard error.
bool HasSoundfontHeader(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 12> header{};
    if (!file.read(header.data(), header.size())) return false;
    return std::string_view(header.data(), 4) == "RIFF" &&
           std::string_view(header.data() + 8, 4) == "sfbk";
}

// The first of the paths that holds a soundfont; a file that is none is passed over (and named
// in `unreadable` when nothing better follows).
std::string FirstSoundfont(const std::vector<std::string>& paths, std::string& unreadable) {
    for (const auto& path : paths) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        if (HasSoundfontHeader(path)) return path;
        if (unreadable.empty()) unreadable = path;
    }
    return {};
}

fluid_audio_driver_t* OpenDriver(fluid_settings_t* settings, fluid_synth_t* synth, bool jack) {
    SharedLock::Hold opening(AudioDriverLock());
    if (!opening.MayOpen()) return nullptr;
    fluid_audio_driver_t* driver = new_fluid_audio_driver(settings, synth);
    if (driver != nullptr && jack) jackDriverLive = true;
    return driver;
}

// A JACK driver whose error was told (no longer live) closes a dead client.
void CloseDriver(fluid_audio_driver_t* driver, bool jack) {
    const bool told = jack && !jackDriverLive.exchange(false);
    SharedLock::Hold closing(AudioDriverLock());
    delete_fluid_audio_driver(driver);
    if (told) closing.Buried();
}

}  // namespace

SharedLock& AudioDriverLock() {
    static SharedLock lock;
    return lock;
}

FluidSynthOutput::FluidSynthOutput(const SoundOptions& options) : drivers_(options.drivers) {
    QuietLibraries quiet;
    if (!StartSynth(options)) {
        Close();
        return;
    }
    // Without a sound server the synthesizer stays ready: KeepPlaying() looks for one.
    if (!drivers_.empty()) StartDriver(drivers_);
}

FluidSynthOutput::~FluidSynthOutput() {
    Close();
}

bool FluidSynthOutput::StartSynth(const SoundOptions& options) {
    std::string unreadable;
    soundfontPath_ = FirstSoundfont(options.soundfonts, unreadable);
    if (soundfontPath_.empty()) {
        problem_ = unreadable.empty() ? "kein Soundfont gefunden"
                                      : "Soundfont nicht lesbar: " + unreadable;
        return false;
    }
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        problem_ = "FluidSynth ohne Einstellungen";
        return false;
    }
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    fluid_settings_setnum(settings_, "synth.sample-rate", SampleRate);
    fluid_settings_setint(settings_, "audio.period-size", PeriodFrames);
    fluid_settings_setint(settings_, "audio.periods", PeriodCount);
    // Under JACK: a client of its own name beside the MIDI one, its outputs on the system's
    // playback ports (JACK connects nothing by itself, and an unconnected client is silent).
    fluid_settings_setstr(settings_, "audio.jack.id", JackClientName);
    fluid_settings_setint(settings_, "audio.jack.autoconnect", 1);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        problem_ = "FluidSynth nicht startbar";
        return false;
    }
    if (fluid_synth_sfload(synth_, soundfontPath_.c_str(), 1) == FLUID_FAILED) {
        problem_ = "Soundfont nicht lesbar: " + soundfontPath_;
        return false;
    }
    fluid_synth_program_change(synth_, Channel, PianoProgram);
    // The sequencer runs on the synthesizer's own clock (rendered samples), not a system timer.
    sequencer_ = new_fluid_sequencer2(0);
    synthClient_ = fluid_sequencer_register_fluidsynth(sequencer_, synth_);
    if (synthClient_ == FLUID_FAILED) {
        problem_ = "FluidSynth-Sequenzer nicht startbar";
        return false;
    }
    return true;
}

bool FluidSynthOutput::StartDriver(std::span<const std::string> drivers) {
    for (const auto& name : drivers) {
        fluid_settings_setstr(settings_, "audio.driver", name.c_str());
        driver_ = OpenDriver(settings_, synth_, name == "jack");
        if (driver_ != nullptr) {
            // Counted after: what went wrong while it opened (a port JACK would not connect)
            // did not stop it.
            driverName_ = name;
            problem_.clear();
            errorsAtStart_ = fluidErrors.load(std::memory_order_relaxed);
            return true;
        }
    }
    problem_ = "kein Audioausgang erreichbar";
    return false;
}

bool FluidSynthOutput::DriverLost() const {
    return driver_ == nullptr || fluidErrors.load(std::memory_order_relaxed) != errorsAtStart_;
}

bool FluidSynthOutput::KeepPlaying(Retry retry) {
    if (!Available() || drivers_.empty()) return false;
    if (!DriverLost()) return true;
    QuietLibraries quiet;
    if (driver_ != nullptr) {
        // Its thread has ended with the error (or ends now); the synthesizer stays as it is.
        CloseDriver(driver_, driverName_ == "jack");
        driver_ = nullptr;
    }
    // What was sounding when the driver went would otherwise go on where a new one starts.
    StopAll();
    // The cheap look tries the driver lost or, while none has opened, the first of the list:
    // the desktop's server, the one that comes up at login or is restarted after a crash.
    const std::string lost = driverName_;
    const std::string only[] = {lost.empty() ? drivers_.front() : lost};
    if (StartDriver(retry == Retry::LostDriver ? std::span<const std::string>(only) : drivers_))
        return true;
    driverName_ = lost;
    if (!lost.empty()) problem_ = "Audioausgang verloren";
    return false;
}

void FluidSynthOutput::ReleaseChord() {
    fluid_sequencer_remove_events(sequencer_, -1, synthClient_, -1);
    for (int note : sounding_) fluid_synth_noteoff(synth_, Channel, note);
    sounding_.clear();
}

void FluidSynthOutput::PlayChord(std::span<const int> notes) {
    if (!Available()) return;
    ReleaseChord();
    fluid_event_t* release = new_fluid_event();
    fluid_event_set_source(release, -1);
    fluid_event_set_dest(release, synthClient_);
    for (int note : notes) {
        if (note < 0 || note > 127) continue;
        fluid_synth_noteon(synth_, Channel, note, Velocity);
        sounding_.push_back(note);
        fluid_event_noteoff(release, Channel, static_cast<short>(note));
        fluid_sequencer_send_at(sequencer_, release, ChordMilliseconds, 0);
    }
    delete_fluid_event(release);
}

void FluidSynthOutput::StopAll() {
    if (sequencer_ != nullptr) fluid_sequencer_remove_events(sequencer_, -1, synthClient_, -1);
    if (synth_ != nullptr) fluid_synth_all_sounds_off(synth_, -1);
    sounding_.clear();
}

void FluidSynthOutput::Render(std::span<float> interleavedStereo) {
    const int frames = static_cast<int>(interleavedStereo.size() / 2);
    if (!Available() || !drivers_.empty() || frames == 0) {
        std::fill(interleavedStereo.begin(), interleavedStereo.end(), 0.0f);
        return;
    }
    float* data = interleavedStereo.data();
    fluid_synth_write_float(synth_, frames, data, 0, 2, data, 1, 2);
}

void FluidSynthOutput::Close() {
    StopAll();
    // The driver goes first: it stops the audio thread that renders the synthesizer.
    if (driver_ != nullptr) CloseDriver(driver_, driverName_ == "jack");
    if (sequencer_ != nullptr) delete_fluid_sequencer(sequencer_);
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
    driver_ = nullptr;
    sequencer_ = nullptr;
    synth_ = nullptr;
    settings_ = nullptr;
    sounding_.clear();
    if (problem_.empty()) problem_ = "Ton beendet";
}

}  // namespace melvora

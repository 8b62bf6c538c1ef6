#include "sound/FluidSynthOutput.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace melvora {
namespace {

constexpr int Channel = 0;
constexpr int PianoProgram = 0;
constexpr int Velocity = 100;

void IgnoreFluidLog(int, const char*, void*) {}
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void IgnoreJackText(const char*) {}

// A failed driver would otherwise fill standard error: FluidSynth logs every attempt, and the
// ALSA and JACK client libraries print their own errors. Their handlers are reached through the
// libraries FluidSynth has already loaded, so this module links neither of them itself.
void SilenceLibraries() {
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) {
        fluid_set_log_function(level, IgnoreFluidLog, nullptr);
    }
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(IgnoreAlsaError);
        dlclose(alsa);
    }
    if (void* jack = dlopen("libjack.so.0", RTLD_NOW | RTLD_NOLOAD)) {
        using Setter = void (*)(void (*)(const char*));
        for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
            if (auto set = reinterpret_cast<Setter>(dlsym(jack, name))) set(IgnoreJackText);
        }
        dlclose(jack);
    }
}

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
// While it lives, GLib's messages without a domain go nowhere: FluidSynth passes a soundfont its
// own loader rejects on to libinstpatch, which reports through GLib on standard error. Reached
// through the GLib that FluidSynth loaded; scoped to the load so nothing else is affected.
class QuietGlib {
public:
    QuietGlib() {
        glib_ = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (glib_ == nullptr) return;
        using Set =
            unsigned (*)(const char*, int, void (*)(const char*, int, const char*, void*), void*);
        remove_ = reinterpret_cast<Remove>(dlsym(glib_, "g_log_remove_handler"));
        auto set = reinterpret_cast<Set>(dlsym(glib_, "g_log_set_handler"));
        if (set != nullptr && remove_ != nullptr)
            handler_ = set(nullptr, AllLevels, Ignore, nullptr);
    }
    ~QuietGlib() {
        if (handler_ != 0) remove_(nullptr, handler_);
        if (glib_ != nullptr) dlclose(glib_);
    }
    QuietGlib(const QuietGlib&) = delete;
    QuietGlib& operator=(const QuietGlib&) = delete;

private:
    using Remove = void (*)(const char*, unsigned);
    static constexpr int AllLevels = 0xFF;  // every level bit, with the fatal and recursion flags
    static void Ignore(const char*, int, const char*, void*) {}
    void* glib_ = nullptr;
    Remove remove_ = nullptr;
    unsigned handler_ = 0;
};

std::string FirstSoundfont(const std::vector<std::string>& paths, std::string& unreadable) {
    for (const auto& path : paths) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        if (HasSoundfontHeader(path)) return path;
        if (unreadable.empty()) unreadable = path;
    }
    return {};
}

}  // namespace

FluidSynthOutput::FluidSynthOutput(const SoundOptions& options) {
    SilenceLibraries();
    if (!StartSynth(options)) {
        Close();
        return;
    }
    if (!options.drivers.empty() && !StartDriver(options.drivers)) Close();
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
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        problem_ = "FluidSynth nicht startbar";
        return false;
    }
    const int loaded = [&] {
        QuietGlib quiet;
        return fluid_synth_sfload(synth_, soundfontPath_.c_str(), 1);
    }();
    if (loaded == FLUID_FAILED) {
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

bool FluidSynthOutput::StartDriver(const std::vector<std::string>& drivers) {
    // A chord tool must not start a JACK server of its own when none runs (the user's own
    // setting wins).
    setenv("JACK_NO_START_SERVER", "1", 0);
    for (const auto& name : drivers) {
        fluid_settings_setstr(settings_, "audio.driver", name.c_str());
        driver_ = new_fluid_audio_driver(settings_, synth_);
        if (driver_ != nullptr) {
            driverName_ = name;
            return true;
        }
    }
    problem_ = "kein Audioausgang erreichbar";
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
    if (!Available() || driver_ != nullptr || frames == 0) {
        std::fill(interleavedStereo.begin(), interleavedStereo.end(), 0.0f);
        return;
    }
    float* data = interleavedStereo.data();
    fluid_synth_write_float(synth_, frames, data, 0, 2, data, 1, 2);
}

void FluidSynthOutput::Close() {
    StopAll();
    // The driver goes first: it stops the audio thread that renders the synthesizer.
    if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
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

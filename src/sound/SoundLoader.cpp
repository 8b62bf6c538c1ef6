/*
 * Loads the synthesizer module through its C table and hands the program a SoundOutput either way.
 * OpenSoundOutput shares the JACK client lock first, then opens a handle and wraps it in a
 * ModuleOutput, which forwards calls to the table. When loading or opening fails, a SilentOutput
 * carries the reason instead, so callers need no null check. SoundPrecheck answers from file
 * lookups alone and loads nothing.
 */
#include "sound/SoundLoader.h"

#include <filesystem>
#include <vector>

#include "modules/JackClientLock.h"
#include "modules/PrivateModules.h"
#include "sound/SoundModuleAbi.h"

namespace melvora {
namespace {

class SilentOutput final : public SoundOutput {
public:
    explicit SilentOutput(std::string problem) : problem_(std::move(problem)) {}
    bool Available() const override { return false; }
    std::string Problem() const override { return problem_; }
    std::string DriverName() const override { return {}; }
    void PlayChord(std::span<const int>) override {}
    void StopAll() override {}
    void Close() override {}
    bool KeepPlaying(Retry) override { return false; }

private:
    std::string problem_;
};

// `user` is the std::string to fill. Copying by length means the text needs no terminating zero
// and need not outlive the call.
void TakeString(void* user, const char* text, std::size_t length) {
    static_cast<std::string*>(user)->assign(text, length);
}

// The results point into `strings` without copying, so that vector must stay alive and unchanged
// while they are used.
std::vector<MelvoraText> Texts(const std::vector<std::string>& strings) {
    std::vector<MelvoraText> texts;
    for (const std::string& s : strings) texts.push_back({s.data(), s.size()});
    return texts;
}

// The module's synthesizer behind the program's SoundOutput.
class ModuleOutput final : public SoundOutput {
public:
    ModuleOutput(const MelvoraSoundModule& module, MelvoraSound* sound)
        : module_(module), sound_(sound) {}
    // This object owns the handle; copying is deleted because a second owner would destroy it
    // again.
    ~ModuleOutput() override { module_.destroy(sound_); }
    ModuleOutput(const ModuleOutput&) = delete;
    ModuleOutput& operator=(const ModuleOutput&) = delete;

    bool Available() const override { return module_.available(sound_) != 0; }
    std::string Problem() const override { return Text(module_.problem); }
    std::string DriverName() const override { return Text(module_.driverName); }
    void PlayChord(std::span<const int> notes) override {
        module_.playChord(sound_, notes.data(), notes.size());
    }
    void StopAll() override { module_.stopAll(sound_); }
    void Close() override { module_.close(sound_); }
    bool KeepPlaying(Retry retry) override {
        return module_.keepPlaying(sound_, retry == Retry::AnyDriver ? 1 : 0) != 0;
    }

private:
    using Reader = void (*)(const MelvoraSound*, MelvoraTakeText, void*);
    // `text` is a local, so the module has to call back before `read` returns. If it does not call
    // back at all, the result is empty.
    std::string Text(Reader read) const {
        std::string text;
        read(sound_, &TakeString, &text);
        return text;
    }

    // A reference to the module's own table, not a copy: the module must stay loaded as long as
    // this object lives.
    const MelvoraSoundModule& module_;
    MelvoraSound* sound_;
};

}  // namespace

SoundCheck SoundPrecheck(const SoundOptions& options) {
    // With an error code, a lookup that fails counts as a missing file instead of throwing.
    std::error_code error;
    const bool module = options.modulePath.empty()
                            ? !FindPrivateModule(SoundModuleName).empty()
                            : std::filesystem::exists(options.modulePath, error);
    // The module first: it is the program's own, and without it no soundfont helps.
    if (!module) return {SoundCheck::Kind::NoModule, "Klangmodul nicht gefunden"};
    bool font = false;
    for (const auto& path : options.soundfonts) font = font || std::filesystem::exists(path, error);
    if (!font) return {SoundCheck::Kind::NoSoundfont, "kein Soundfont gefunden"};
    return {};
}

std::unique_ptr<SoundOutput> UnavailableOutput(std::string problem) {
    return std::make_unique<SilentOutput>(std::move(problem));
}

std::unique_ptr<SoundOutput> OpenSoundOutput(const SoundOptions& options) {
    const ModuleLoad load =
        LoadPrivateModule({SoundModuleName, MELVORA_SOUND_MODULE_ENTRY, MelvoraSoundModuleAbi,
                           "Klangmodul", options.modulePath});
    if (!load.table) return UnavailableOutput(load.problem);
    const MelvoraSoundModule& module = *TableOf<MelvoraSoundModule>(load);
    const JackClientLock& lock = TheJackClientLock();
    module.shareClientLock(lock.lock, lock.unlock, lock.died, lock.user);
    // `given` points into these two vectors, which end with this function, so they have to stand
    // until `open` has returned.
    const std::vector<MelvoraText> fonts = Texts(options.soundfonts);
    const std::vector<MelvoraText> drivers = Texts(options.drivers);
    const MelvoraSoundOptions given{fonts.data(), fonts.size(), drivers.data(), drivers.size()};
    // A handle does not mean there is sound: a synthesizer that failed to start still comes back
    // non-null and reports through Available() and Problem().
    if (MelvoraSound* sound = module.open(&given))
        return std::make_unique<ModuleOutput>(module, sound);
    return UnavailableOutput("Klangmodul lieferte keine Ausgabe");
}

}  // namespace melvora

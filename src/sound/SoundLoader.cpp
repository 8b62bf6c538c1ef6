#include "sound/SoundLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "modules/PrivateModules.h"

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

std::vector<std::filesystem::path> ModuleCandidates() {
    return PrivateModuleCandidates(SoundModuleName);
}

using EntryFunction = SoundOutput* (*)(const SoundOptions*);

}  // namespace

SoundCheck SoundPrecheck(const SoundOptions& options) {
    std::error_code error;
    std::vector<std::filesystem::path> modules = ModuleCandidates();
    if (!options.modulePath.empty()) modules = {options.modulePath};
    bool module = false;
    for (const auto& path : modules) module = module || std::filesystem::exists(path, error);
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
    std::vector<std::filesystem::path> candidates;
    if (!options.modulePath.empty()) {
        candidates.push_back(options.modulePath);
    } else {
        candidates = ModuleCandidates();
    }
    std::string why = "Klangmodul nicht gefunden";
    for (const auto& path : candidates) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;
        // The module stays loaded to the end: the audio libraries beneath it keep threads and
        // global state that do not survive being unloaded.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* text = dlerror();
            why = "Klangmodul nicht ladbar: " + std::string(text ? text : path.string());
            continue;
        }
        auto entry = reinterpret_cast<EntryFunction>(dlsym(module, SoundModuleEntry));
        if (entry == nullptr) {
            why = "Klangmodul ohne Einstieg: " + path.string();
            continue;
        }
        std::unique_ptr<SoundOutput> output(entry(&options));
        if (output) return output;
        why = "Klangmodul lieferte keine Ausgabe";
    }
    return UnavailableOutput(why);
}

}  // namespace melvora

#include "sound/SoundLoader.h"

#include <filesystem>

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

using EntryFunction = SoundOutput* (*)(const SoundOptions*);

}  // namespace

std::string SoundPrecheck(const SoundOptions& options) {
    std::error_code error;
    bool font = false;
    for (const auto& path : options.soundfonts) font = font || std::filesystem::exists(path, error);
    if (!font) return "kein Soundfont gefunden";
    const bool module = options.modulePath.empty()
                            ? !FindPrivateModule(SoundModuleName).empty()
                            : std::filesystem::exists(options.modulePath, error);
    return module ? std::string() : "Klangmodul nicht gefunden";
}

std::unique_ptr<SoundOutput> UnavailableOutput(std::string problem) {
    return std::make_unique<SilentOutput>(std::move(problem));
}

std::unique_ptr<SoundOutput> OpenSoundOutput(const SoundOptions& options) {
    const ModuleLoad load =
        LoadPrivateModule({SoundModuleName, SoundModuleEntry, "Klangmodul", options.modulePath});
    if (!load.entry) return UnavailableOutput(load.problem);
    std::unique_ptr<SoundOutput> output(reinterpret_cast<EntryFunction>(load.entry)(&options));
    if (output) return output;
    return UnavailableOutput("Klangmodul lieferte keine Ausgabe");
}

}  // namespace melvora

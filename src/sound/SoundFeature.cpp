#include "sound/SoundFeature.h"

#include <cstdio>
#include <utility>

#include "app/App.h"
#include "sound/Voicing.h"
#include "ui/PanelLayout.h"

namespace melvora {
namespace {

// The zero-length timer that opens the synthesizer after the first frame; named after its box.
constexpr int OpenTimer = SoundBox;

std::string StatusOf(const SoundOutput& output) {
    const std::string driver = output.DriverName();
    const char* shown = driver == "pulseaudio" ? "PulseAudio"
                        : driver == "alsa"     ? "ALSA"
                        : driver == "jack"     ? "JACK"
                                               : driver.c_str();
    return std::string("Klavier \xFC") + "ber " + shown;
}

}  // namespace

SoundFeature::SoundFeature(SoundMemory& memory, Opener open, std::string problem)
    : memory_(memory), open_(std::move(open)), problem_(std::move(problem)) {}

void SoundFeature::Start(App& app) {
    Toolkit& tk = app.toolkit;
    const PanelRect box = SoundBoxRect, status = SoundStatusRect;
    tk.CreateCheckBox(SoundBox, box.x, box.y, box.w, box.h, std::string(SoundBoxText));
    tk.SetFont(SoundBox, app.panelFont);
    tk.SetAccessibleName(SoundBox, "Ton");
    tk.CreateTextField(SoundStatusField, status.x, status.y, status.w, status.h, "", 0);
    tk.SetFont(SoundStatusField, app.panelFont);
    tk.SetAccessibleName(SoundStatusField, "Tonstatus");
    const bool wanted = memory_.SoundWanted();
    if (!problem_.empty()) {
        // Known before anything is loaded; said on standard error only to whoever wants sound.
        unavailable_ = true;
        tk.SetEnabled(SoundBox, false);
        tk.SetText(SoundStatusField, NoSoundText);
        if (wanted)
            std::fprintf(stderr, "melvora: kein Ton verf\u00fcgbar (%s)\n", problem_.c_str());
        return;
    }
    if (!wanted) return;
    wanted_ = true;
    tk.SetState(SoundBox, 1);
    tk.StartTimer(OpenTimer, 0);
}

bool SoundFeature::TakeEvent(App& app, const FeatureEvent& event) {
    if (event.kind == ControlEvent && event.control == SoundBox) {
        Toggled(app);
        return true;
    }
    if (event.kind == TimerEvent && event.control == OpenTimer) {
        if (wanted_) Ready(app);
        return true;
    }
    return false;
}

void SoundFeature::Toggled(App& app) {
    if (unavailable_) return;
    wanted_ = app.toolkit.GetState(SoundBox) == 1;
    if (!wanted_) {
        memory_.RememberSoundWanted(false);
        if (output_) output_->StopAll();
        app.toolkit.SetText(SoundStatusField, "");
        return;
    }
    if (!Ready(app)) return;
    memory_.RememberSoundWanted(true);
    if (!currentNotes_.empty()) output_->PlayChord(currentNotes_);
}

void SoundFeature::ChordResolved(App& app, const ResolvedChord& chord, ChordOrigin) {
    currentNotes_ = ChordNotes(chord);
    if (wanted_ && !currentNotes_.empty() && Ready(app)) output_->PlayChord(currentNotes_);
}

bool SoundFeature::Ready(App& app) {
    if (unavailable_) return false;
    if (output_) return true;
    output_ = open_();
    if (!output_ || !output_->Available()) {
        ShowNoSound(app, output_ ? output_->Problem() : "keine Ausgabe");
        return false;
    }
    app.toolkit.SetText(SoundStatusField, StatusOf(*output_));
    return true;
}

void SoundFeature::ShowNoSound(App& app, const std::string& why) {
    unavailable_ = true;
    wanted_ = false;
    output_.reset();
    app.toolkit.SetState(SoundBox, 0);
    app.toolkit.SetEnabled(SoundBox, false);
    app.toolkit.SetText(SoundStatusField, NoSoundText);
    std::fprintf(stderr, "melvora: kein Ton verf\u00fcgbar (%s)\n", why.c_str());
}

void SoundFeature::ShutDown(App&) {
    if (output_) output_->Close();
    output_.reset();
}

}  // namespace melvora

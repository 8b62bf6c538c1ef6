#include "sound/SoundFeature.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "app/App.h"
#include "sound/Voicing.h"
#include "ui/PanelLayout.h"

namespace melvora {
namespace {

// The zero-length timer that opens the synthesizer after the first frame; named after its box.
constexpr int OpenTimer = SoundBox;

std::string ShownDriver(const SoundOutput& output) {
    const std::string driver = output.DriverName();
    return driver == "pulseaudio" ? "PulseAudio"
           : driver == "alsa"     ? "ALSA"
           : driver == "jack"     ? "JACK"
                                  : driver;
}

std::string PlayingText(const SoundOutput& output) {
    return std::string("Klavier \xFC") + "ber " + ShownDriver(output);
}

}  // namespace

SoundFeature::SoundFeature(SoundMemory& memory, Opener open, Precheck precheck)
    : memory_(memory), open_(std::move(open)), precheck_(std::move(precheck)) {}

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
    // Only the module is looked for now (a few file lookups): without it the box is greyed from
    // the start. A missing soundfont is said once sound is wanted, and looked for again then.
    if (const SoundCheck check = Check(); check.kind == SoundCheck::Kind::NoModule) {
        // Said on standard error only to whoever wants sound.
        Disable(app, NoModuleText, wanted ? check.why : std::string());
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
        if (wanted_) Sounding(app);
        return true;
    }
    if (event.kind == TimerEvent && event.control == WatchTimerId) {
        // Once a second while ticked: a missing server is looked for cheaply, by one driver
        // only (the whole list, JACK's try the dearest at about 5 ms, waits for a chord).
        if (wanted_) Sounding(app, SoundOutput::Retry::LostDriver);
        return true;
    }
    return false;
}

void SoundFeature::Toggled(App& app) {
    if (unavailable_) return;
    wanted_ = app.toolkit.GetState(SoundBox) == 1;
    if (!wanted_) {
        memory_.RememberSoundWanted(false);
        app.toolkit.StopTimer(WatchTimerId);
        if (output_) output_->StopAll();
        SetStatus(app, "");
        return;
    }
    const bool sounding = Sounding(app);
    // Greyed for good: the choice stays as it was, for a run that has sound. What is only
    // missing for now keeps the choice: sound comes by itself.
    if (unavailable_) return;
    memory_.RememberSoundWanted(true);
    if (sounding) PlayNotes(app.resolved);  // the chord on screen, once
}

void SoundFeature::ChordChosen(App& app, const ResolvedChord& chord, ChordOrigin) {
    if (wanted_ && Sounding(app)) PlayNotes(chord);
}

void SoundFeature::PlayNotes(const ResolvedChord& chord) {
    const std::vector<int> notes = ChordNotes(chord);
    if (!notes.empty()) output_->PlayChord(notes);
}

bool SoundFeature::Sounding(App& app, SoundOutput::Retry retry) {
    if (unavailable_) return false;
    // Just opened, the output has tried every driver: once more, only the cheap look.
    if (!output_) {
        if (!Open(app)) return false;
        retry = SoundOutput::Retry::LostDriver;
    }
    if (output_->KeepPlaying(retry)) {
        missing_ = Missing::Nothing;
        SetStatus(app, PlayingText(*output_));
        Watch(app);
        return true;
    }
    Miss(app, output_->DriverName().empty() ? Missing::Server : Missing::Driver);
    return false;
}

bool SoundFeature::Open(App& app) {
    SoundCheck check = Check();
    std::string why = check.why;
    if (check.kind == SoundCheck::Kind::Fine) {
        output_ = open_();
        if (output_ && output_->Available()) return true;
        why = output_ ? output_->Problem() : "keine Ausgabe";
        output_.reset();
        check = Check();  // a soundfont that went between the look and the opening
    }
    if (check.kind == SoundCheck::Kind::NoSoundfont) {
        Miss(app, Missing::Soundfont);
    } else {
        Disable(app, check.kind == SoundCheck::Kind::NoModule ? NoModuleText : NoSoundText, why);
    }
    return false;
}

SoundCheck SoundFeature::Check() const {
    return precheck_ ? precheck_() : SoundCheck{};
}

void SoundFeature::Miss(App& app, Missing what) {
    const std::string driver = output_ ? ShownDriver(*output_) : std::string();
    if (what != missing_) {
        if (what == Missing::Driver) {
            std::fprintf(stderr, "melvora: Ton unterbrochen: %s nicht mehr erreichbar\n",
                         driver.c_str());
        } else {
            std::fprintf(
                stderr, "melvora: kein Ton: %s\n",
                what == Missing::Server ? "kein Tonserver erreichbar" : "kein Soundfont gefunden");
        }
    }
    missing_ = what;
    SetStatus(app, what == Missing::Driver   ? "kein Ton: " + driver + " fehlt"
                   : what == Missing::Server ? NoServerText
                                             : NoSoundfontText);
    Watch(app);
}

void SoundFeature::Disable(App& app, const char* status, const std::string& why) {
    unavailable_ = true;
    wanted_ = false;
    output_.reset();
    app.toolkit.StopTimer(WatchTimerId);
    app.toolkit.SetState(SoundBox, 0);
    app.toolkit.SetEnabled(SoundBox, false);
    SetStatus(app, status);
    if (!why.empty()) std::fprintf(stderr, "melvora: kein Ton verf\u00fcgbar (%s)\n", why.c_str());
}

void SoundFeature::Watch(App& app) {
    app.toolkit.StartTimer(WatchTimerId, WatchMilliseconds);
}

void SoundFeature::SetStatus(App& app, const std::string& latin1) {
    if (latin1 == status_) return;
    status_ = latin1;
    app.toolkit.SetText(SoundStatusField, latin1);
}

void SoundFeature::ShutDown(App& app) {
    app.toolkit.StopTimer(WatchTimerId);
    if (output_) output_->Close();
    output_.reset();
}

}  // namespace melvora

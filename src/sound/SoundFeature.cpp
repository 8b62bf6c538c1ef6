#include "sound/SoundFeature.h"

#include <cstdio>
#include <utility>
#include <vector>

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

std::string LostText(const SoundOutput& output) {
    return "kein Ton: " + ShownDriver(output) + " fehlt";
}

}  // namespace

SoundFeature::SoundFeature(SoundMemory& memory, Opener open, std::string problem)
    : memory_(memory), open_(std::move(open)), problem_(std::move(problem)) {}

void SoundFeature::Start(FeatureHost& host) {
    Toolkit& tk = host.Panel();
    const PanelRect box = SoundBoxRect, status = SoundStatusRect;
    tk.CreateCheckBox(SoundBox, box.x, box.y, box.w, box.h, std::string(SoundBoxText));
    tk.SetFont(SoundBox, host.PanelFont());
    tk.SetAccessibleName(SoundBox, "Ton");
    tk.CreateTextField(SoundStatusField, status.x, status.y, status.w, status.h, "", 0);
    tk.SetFont(SoundStatusField, host.PanelFont());
    tk.SetAccessibleName(SoundStatusField, "Tonstatus");
    const bool wanted = memory_.SoundWanted();
    if (!problem_.empty()) {
        // Known before anything is loaded; said on standard error only to whoever wants sound.
        unavailable_ = true;
        tk.SetEnabled(SoundBox, false);
        SetStatus(host, NoSoundText);
        if (wanted)
            std::fprintf(stderr, "melvora: kein Ton verf\u00fcgbar (%s)\n", problem_.c_str());
        return;
    }
    if (!wanted) return;
    wanted_ = true;
    tk.SetState(SoundBox, 1);
    tk.StartTimer(OpenTimer, 0);
}

bool SoundFeature::TakeEvent(FeatureHost& host, const FeatureEvent& event) {
    if (event.kind == ControlEvent && event.control == SoundBox) {
        Toggled(host);
        return true;
    }
    if (event.kind == TimerEvent && event.control == OpenTimer) {
        if (wanted_ && Ready(host)) Playing(host);
        return true;
    }
    if (event.kind == TimerEvent && event.control == WatchTimerId) {
        // Once a second while ticked: a lost server is looked for cheaply, by its own driver
        // only (the whole list, JACK's try the dearest at about 5 ms, waits for a chord).
        if (wanted_ && output_) Playing(host, SoundOutput::Retry::LostDriver);
        return true;
    }
    return false;
}

void SoundFeature::Toggled(FeatureHost& host) {
    if (unavailable_) return;
    wanted_ = host.Panel().GetState(SoundBox) == 1;
    if (!wanted_) {
        memory_.RememberSoundWanted(false);
        host.Panel().StopTimer(WatchTimerId);
        if (output_) output_->StopAll();
        SetStatus(host, "");
        return;
    }
    if (!Ready(host)) return;
    memory_.RememberSoundWanted(true);
    Play(host, host.ShownChord());  // the chord on screen, once
}

void SoundFeature::ChordChosen(FeatureHost& host, const ResolvedChord& chord, ChordOrigin) {
    if (wanted_ && Ready(host)) Play(host, chord);
}

void SoundFeature::Play(FeatureHost& host, const ResolvedChord& chord) {
    const std::vector<int> notes = ChordNotes(chord);
    if (Playing(host) && !notes.empty()) output_->PlayChord(notes);
}

bool SoundFeature::Ready(FeatureHost& host) {
    if (unavailable_) return false;
    if (output_) return true;
    output_ = open_();
    if (!output_ || !output_->Available()) {
        ShowNoSound(host, output_ ? output_->Problem() : "keine Ausgabe");
        return false;
    }
    return true;
}

bool SoundFeature::Playing(FeatureHost& host, SoundOutput::Retry retry) {
    const bool playing = output_->KeepPlaying(retry);
    if (!playing && !lost_)
        std::fprintf(stderr, "melvora: Ton unterbrochen: %s nicht mehr erreichbar\n",
                     ShownDriver(*output_).c_str());
    lost_ = !playing;
    SetStatus(host, playing ? PlayingText(*output_) : LostText(*output_));
    host.Panel().StartTimer(WatchTimerId, WatchMilliseconds);
    return playing;
}

void SoundFeature::ShowNoSound(FeatureHost& host, const std::string& why) {
    unavailable_ = true;
    wanted_ = false;
    output_.reset();
    host.Panel().SetState(SoundBox, 0);
    host.Panel().SetEnabled(SoundBox, false);
    SetStatus(host, NoSoundText);
    std::fprintf(stderr, "melvora: kein Ton verf\u00fcgbar (%s)\n", why.c_str());
}

void SoundFeature::SetStatus(FeatureHost& host, const std::string& latin1) {
    if (latin1 == status_) return;
    status_ = latin1;
    host.Panel().SetText(SoundStatusField, latin1);
}

void SoundFeature::ShutDown(FeatureHost& host) {
    host.Panel().StopTimer(WatchTimerId);
    if (output_) output_->Close();
    output_.reset();
}

}  // namespace melvora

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

// The panel's texts are Latin-1; what it lacks shows as "?".
std::string Latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        if (length == 2 && at + 1 < utf8.size())
            out += static_cast<char>(((byte & 0x1F) << 6) | (utf8[at + 1] & 0x3F));
        else
            out += length == 1 ? utf8[at] : '?';
        at += length;
    }
    return out;
}

std::string PlayingText(const SoundOutput& output) {
    return std::string("Klavier \xFC") + "ber " + ShownDriver(output);
}

}  // namespace

SoundFeature::SoundFeature(SoundMemory& memory, Opener open, Precheck precheck)
    : memory_(memory), open_(std::move(open)), precheck_(std::move(precheck)) {}

void SoundFeature::Start(FeatureHost& host) {
    Toolkit& tk = host.Panel();
    const PanelRect box = SoundBoxRect, status = SoundStatusRect;
    tk.CreateCheckBox(SoundBox, box.x, box.y, box.w, box.h, std::string(SoundBoxText));
    tk.SetFont(SoundBox, host.PanelFont());
    tk.SetAccessibleName(SoundBox, "Ton");
    tk.CreateTextField(SoundStatusField, status.x, status.y, status.w, status.h, "", 0);
    tk.SetFont(SoundStatusField, host.PanelFont());
    // No accessible name of its own: what it says is read, and an empty field reads nothing.
    const bool wanted = memory_.SoundWanted();
    // Only the module is looked for now (a few file lookups): without it the box is greyed from
    // the start. A missing soundfont is said once sound is wanted, and looked for again then.
    if (const SoundCheck check = Check(); check.kind == SoundCheck::Kind::NoModule) {
        // Said on standard error only to whoever wants sound.
        Disable(host, NoModuleText, wanted ? check.why : std::string());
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
        if (wanted_) EnsureSounding(host);
        return true;
    }
    if (event.kind == TimerEvent && event.control == WatchTimerId) {
        // Once a second while ticked: a missing server is looked for cheaply, by one driver
        // only (the whole list, JACK's try the dearest at about 5 ms, waits for a chord).
        if (wanted_) EnsureSounding(host, SoundOutput::Retry::LostDriver);
        return true;
    }
    return false;
}

void SoundFeature::Toggled(FeatureHost& host) {
    if (unavailable_) return;
    wanted_ = host.Panel().GetState(SoundBox) == 1;
    if (!wanted_) {
        Remember(host, false);
        host.Panel().StopTimer(WatchTimerId);
        if (output_) output_->StopAll();
        SetStatus(host, "");
        return;
    }
    asked_ = true;
    const bool sounding = EnsureSounding(host);
    asked_ = false;
    // Greyed for good: the choice stays as it was, for a run that has sound. What is only
    // missing for now keeps the choice: sound comes by itself.
    if (unavailable_) return;
    Remember(host, true);
    if (sounding) PlayNotes(host.ShownChord().values);  // the chord on screen, once
}

void SoundFeature::ChordChosen(FeatureHost& host, ChordView chord, ChordOrigin) {
    if (wanted_ && EnsureSounding(host)) PlayNotes(chord.values);
}

void SoundFeature::PlayNotes(const ChordValues& chord) {
    const std::vector<int> notes = ChordNotes(chord);
    if (!notes.empty()) output_->PlayChord(notes);
}

bool SoundFeature::EnsureSounding(FeatureHost& host, SoundOutput::Retry retry) {
    if (unavailable_) return false;
    // Just opened, the output has tried every driver: once more, only the cheap look.
    if (!output_) {
        if (!Open(host)) return false;
        retry = SoundOutput::Retry::LostDriver;
    }
    if (output_->KeepPlaying(retry)) {
        // Said when asked for and when back after something was missing.
        const bool tell = asked_ || missing_ != Missing::Nothing;
        missing_ = Missing::Nothing;
        SetStatus(host, PlayingText(*output_));
        if (tell) host.Panel().Announce(status_);
        Watch(host);
        return true;
    }
    Miss(host, output_->DriverName().empty() ? Missing::Server : Missing::Driver);
    return false;
}

bool SoundFeature::Open(FeatureHost& host) {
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
        Miss(host, Missing::Soundfont);
    } else {
        Disable(host, check.kind == SoundCheck::Kind::NoModule ? NoModuleText : NoSoundText, why);
    }
    return false;
}

SoundCheck SoundFeature::Check() const {
    return precheck_ ? precheck_() : SoundCheck{};
}

void SoundFeature::Miss(FeatureHost& host, Missing what) {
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
    // Said when asked for and when it newly went missing, wherever the focus is.
    const bool tell = asked_ || what != missing_;
    missing_ = what;
    SetStatus(host, what == Missing::Driver   ? "kein Ton: " + driver + " fehlt"
                    : what == Missing::Server ? NoServerText
                                              : NoSoundfontText);
    if (tell) host.Panel().Announce(status_);
    Watch(host);
}

void SoundFeature::Disable(FeatureHost& host, const char* status, const std::string& why) {
    unavailable_ = true;
    wanted_ = false;
    output_.reset();
    host.Panel().StopTimer(WatchTimerId);
    host.Panel().SetState(SoundBox, 0);
    host.Panel().SetEnabled(SoundBox, false);
    SetStatus(host, status);
    if (asked_) host.Panel().Announce(status_);
    if (!why.empty()) std::fprintf(stderr, "melvora: kein Ton verf\u00fcgbar (%s)\n", why.c_str());
}

void SoundFeature::Watch(FeatureHost& host) {
    host.Panel().StartTimer(WatchTimerId, WatchMilliseconds);
}

void SoundFeature::SetStatus(FeatureHost& host, const std::string& latin1) {
    status_ = latin1;
    ShowStatus(host);
}

void SoundFeature::Remember(FeatureHost& host, bool wanted) {
    const std::string problem = memory_.RememberSoundWanted(wanted);
    const std::string before = std::exchange(
        notKept_, problem.empty() ? std::string() : "nicht behalten: " + Latin1(problem));
    ShowStatus(host);
    if (!notKept_.empty() && notKept_ != before) host.Panel().Announce(notKept_);
}

void SoundFeature::ShowStatus(FeatureHost& host) {
    std::string shown = status_;
    if (!notKept_.empty()) shown += (shown.empty() ? "" : "\n") + notKept_;
    if (shown == shown_) return;
    shown_ = shown;
    host.Panel().SetText(SoundStatusField, shown);
}

void SoundFeature::ShutDown(FeatureHost& host) {
    host.Panel().StopTimer(WatchTimerId);
    if (output_) output_->Close();
    output_.reset();
}

}  // namespace melvora

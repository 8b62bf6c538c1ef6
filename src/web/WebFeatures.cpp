/*
 * Builds the browser backends and the four features that use them, once per process, and hands the
 * features to the program. The page's later calls reach the same dialog objects through
 * TheBackends, which is how an answer or event finds the feature waiting for it.
 */
#include "web/WebFeatures.h"

#include <array>
#include <string>

#include "app/Shell.h"
#include "chart/ChartFeature.h"
#include "midi/MidiFeature.h"
#include "song/SongFeature.h"
#include "sound/SoundFeature.h"
#include "ui/PanelLayout.h"
#include "web/FeatureCalls.h"
#include "web/WebChart.h"
#include "web/WebMidi.h"
#include "web/WebSong.h"
#include "web/WebSound.h"

namespace melvora::web {
namespace {

struct Backends {
    WebSoundMemory soundMemory;
    WebChartPrinter printer;
    WebMidiDialog midiDialog;
    WebMidiSettings midiSettings;
    WebSongDialog songDialog;
};

Backends& TheBackends() {
    static Backends backends;
    return backends;
}

}  // namespace

void StartWebFeatures(App& app) {
    // Fetched before the features are made: statics are destroyed in reverse order, so the
    // backends outlive the features that refer to them.
    Backends& b = TheBackends();
    static MidiFeature midi(MidiServices{
        OpenWebMidi,
        [] { return mv_midi_possible() != 0; },
        &b.midiDialog,
        &b.midiSettings,
        [](const std::string& line) { mv_warn(("melvora: " + line).c_str()); },
        {},  // the steady clock
    });
    static SoundFeature sound(b.soundMemory, OpenWebSound);
    static chart::ChartFeature chart(b.printer);
    static song::SongFeature song(b.songDialog);
    // Said as the window's own news, through the page's one live region.
    b.songDialog.SayWith([&app](const std::string& latin1) { app.toolkit.Announce(latin1); });
    // Static like the features it points to, so the list stays valid after this function returns.
    static const std::array<Feature*, 4> features{&midi, &sound, &chart, &song};
    StartFeatures(app, features);
}

WebSongDialog& SongDialog() {
    return TheBackends().songDialog;
}

void AnswerMidiDialog(const std::array<int, MidiDialogRows>& picked, bool sendKeys) {
    TheBackends().midiDialog.Answer(picked, sendKeys);
}

}  // namespace melvora::web

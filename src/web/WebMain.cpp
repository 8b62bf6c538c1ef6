// The web edition: the program's own start-up and event step on the web toolkit. The page calls
// the exported functions below for each DOM event; each runs one event to the end.
#include <emscripten.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "app/App.h"
#include "app/Shell.h"
#include "sound/SoundFeature.h"
#include "ui/PanelLayout.h"
#include "ui/dom/PageCalls.h"
#include "ui/dom/WebToolkit.h"
#include "web/FeatureCalls.h"
#include "web/WebAddress.h"
#include "web/WebFeatures.h"
#include "web/WebMidi.h"

using melvora::web::WebToolkit;

namespace {

WebToolkit& Toolkit() {
    static WebToolkit toolkit;
    return toolkit;
}

melvora::App& Program() {
    static melvora::App app(Toolkit());
    return app;
}

// Where the page puts bytes and texts for the calls below.
unsigned char inbox[InboxBytes];

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE unsigned char* mv_inbox() {
    return inbox;
}

// `count` bytes from the chosen MIDI input, in the inbox.
EMSCRIPTEN_KEEPALIVE void mv_midi_input(int count) {
    if (auto* port = melvora::web::OpenedWebMidi())
        port->Deliver(inbox, static_cast<std::size_t>(count));
}

// Whether the page's synthesizer could be fetched and started: the panel says so.
EMSCRIPTEN_KEEPALIVE void mv_sound_loaded(int loaded) {
    Toolkit().SetText(melvora::SoundStatusField, loaded ? "Klavier \xFC"
                                                          "ber Web Audio"
                                                        : melvora::NoSoundText);
    Toolkit().Flush();
}

// The MIDI dialog's answer in the inbox: the item picked in each row, then the tick (0 or 1),
// one number a line.
EMSCRIPTEN_KEEPALIVE void mv_midi_answer() {
    std::array<int, melvora::MidiDialogRows> picked{};
    char* at = reinterpret_cast<char*>(static_cast<unsigned char*>(inbox));
    for (int& index : picked) index = static_cast<int>(std::strtol(at, &at, 10));
    const bool sendKeys = std::strtol(at, nullptr, 10) == 1;
    melvora::web::AnswerMidiDialog(picked, sendKeys);
    Toolkit().Deliver(melvora::ControlEvent, melvora::MidiButton, 0);
}

// The browser gave access to its MIDI ports: the ports are looked at, and a dialog asked for
// is opened now.
EMSCRIPTEN_KEEPALIVE void mv_midi_granted(int asked) {
    if (auto* port = melvora::web::OpenedWebMidi()) port->Changed();
    if (asked) Toolkit().Deliver(melvora::ControlEvent, melvora::MidiButton, 0);
}

// The browser told of a port that came, went or changed.
EMSCRIPTEN_KEEPALIVE void mv_midi_changed() {
    if (auto* port = melvora::web::OpenedWebMidi()) port->Changed();
}

EMSCRIPTEN_KEEPALIVE void mv_deliver(int kind, int control, int value) {
    Toolkit().Deliver(kind, control, value);
}

EMSCRIPTEN_KEEPALIVE int mv_key(int code, int shifted) {
    return Toolkit().DeliverKey(code, shifted != 0) ? 1 : 0;
}

// The user changed the page's address: it shows what the address says.
EMSCRIPTEN_KEEPALIVE void mv_address_changed() {
    melvora::web::ApplyAddress(Program());
    Toolkit().Flush();
}

// The song dialog's events. A text comes in memory the page took with malloc (`length` bytes,
// the first of `whole`), which is freed here.
EMSCRIPTEN_KEEPALIVE void mv_song_typed(int field, char* text, int length, int whole) {
    const std::string_view typed(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
    melvora::web::SongDialog().Typed(field, typed, whole);
    std::free(text);
    Toolkit().Flush();
}

EMSCRIPTEN_KEEPALIVE void mv_song_option(int which, int value) {
    melvora::web::SongDialog().Option(which, value);
    Toolkit().Flush();
}

// A step chosen by a click (`step` >= 0) or moved to by a key (`delta`).
EMSCRIPTEN_KEEPALIVE void mv_song_step(int step, int delta) {
    if (step >= 0)
        melvora::web::SongDialog().Choose(step);
    else
        melvora::web::SongDialog().Move(delta);
    Toolkit().Flush();
}

EMSCRIPTEN_KEEPALIVE void mv_song_printed() {
    melvora::web::SongDialog().Print();
}

EMSCRIPTEN_KEEPALIVE void mv_song_closed() {
    melvora::web::SongDialog().Closed();
}

EMSCRIPTEN_KEEPALIVE void mv_drain() {
    Toolkit().DrainPosted();
}

}  // extern "C"

int main() {
    melvora::App& app = Program();
    Toolkit().SetHandler([&app](int kind) {
        melvora::HandleEvent(app, kind);
        melvora::web::KeepAddress(app);
    });
    if (!melvora::StartUp(app)) {
        mv_start_failed();
        return 1;
    }
    melvora::web::StartWebFeatures(app);
    melvora::web::ApplyAddress(app);
    Toolkit().Flush();
    mv_ready();
    return 0;
}

#include "app/Shell.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/InputRules.h"
#include "keyboard/KeyPictures.h"
#include "ui/PanelLayout.h"

namespace melvora {
namespace {

void OfferToFeatures(App& app, int kind, int control) {
    const FeatureEvent event{kind, control, app.toolkit.EventPayload()};
    for (Feature* feature : app.features)
        if (feature->TakeEvent(app.host, event)) return;
}

// Whether the features hear of the resolution just made: always when the chord was chosen,
// otherwise only when it differs from the one they heard last.
bool IsNews(App& app, bool chosen) {
    if (!chosen && app.values == app.heardChord) return false;
    app.heardChord = app.values;
    return true;
}

// Whether a screen reader is told the result of a control cycle: always after a key chosen or a
// box ticked, which ask for an answer, and after another family chosen (of families chosen in
// quick turn the reader may cut the one said before, the result of the last is said all the
// same); after the list's focus and its opening only when the result changed (they resolve the
// same chord again).
enum class Telling { Answer, IfChanged, Never };

Telling TellingFor(const App& app, int gadgetId) {
    const bool answers = RootOfKeyPart(gadgetId) != 0 || gadgetId == MinorBox ||
                         gadgetId == SeventhBox || gadgetId == MajorSeventhBox;
    const bool otherFamily = gadgetId == BrandBox && app.spokenFamily >= 0 &&
                             app.toolkit.GetState(BrandBox) != app.spokenFamily;
    return answers || otherFamily ? Telling::Answer : Telling::IfChanged;
}

void TellResult(App& app, Telling telling) {
    std::string spoken = SpokenResult(app.resolved);
    const bool tell =
        telling == Telling::Answer || (telling == Telling::IfChanged && spoken != app.spokenResult);
    if (tell && !spoken.empty()) app.toolkit.Announce(spoken);
    // A result the reader did not tell here (a chord played in, said by its feature or not at
    // all) still stands for its family: another family chosen then says its result, even where
    // the words stay the same.
    if (!spoken.empty()) app.spokenFamily = app.toolkit.GetState(BrandBox);
    app.toolkit.SetAnswer(spoken);  // read again on request, also when not told
    app.spokenResult = std::move(spoken);
}

// The screen after a resolution: the keyboard refresh and the result texts. The features and
// the screen reader hear the whole record before the refresh empties its slots.
void ShowResolvedChord(App& app, bool resolved, bool chosen, ChordOrigin origin, Telling telling) {
    Toolkit& tk = app.toolkit;
    ShowChordOnKeyboard(tk, app.pictureChoices, app.resolved, app.fonts.label);
    WriteResultTexts(tk, app.resolved, app.fonts.display, app.resultBackground);
    if (resolved) {
        TellResult(app, telling);
        if (!app.features.empty() && IsNews(app, chosen))
            for (Feature* feature : app.features)
                feature->ChordChosen(app.host, {app.resolved, app.values}, origin);
    }
    EmptyNoteSlots(app.resolved);
}

// The chord the window stands on before any input, resolved aside: the selection state is not
// touched (its root stays as it is until the first resolution).
ChordValues StartingChord(const App& app) {
    ChordSelection selection;
    selection.brandFamily = app.toolkit.GetState(BrandBox);
    selection.rootIndex = app.rootIndex;
    ResolvedChord chord;
    ChordValues values;
    ResolveChord(selection, app.chordTable, chord, values);
    return values;
}

}  // namespace

Toolkit& AppHost::Panel() {
    return app_.toolkit;
}

FontHandle AppHost::PanelFont() const {
    return app_.panelFont;
}

int AppHost::Family() {
    return app_.toolkit.GetState(BrandBox);
}

const ChordTable& AppHost::Chords() const {
    return app_.chordTable;
}

ChordView AppHost::ShownChord() const {
    return {app_.resolved, app_.values};
}

void AppHost::SelectChord(const ChordRequest& request) {
    melvora::SelectChord(app_, request);
}

void AppHost::PostEvent(int kind, int control, std::span<const unsigned char> payload) {
    app_.toolkit.PostEvent(kind, control, payload);
}

ToolkitStart StartUp(App& app) {
    Toolkit& tk = app.toolkit;
    ToolkitStart start = tk.InitToolkit();
    if (!start) return start;
    LoadKeyPictures(tk);
    app.rootIndex = 1;
    app.resultBackground = ResultBackground;
    app.fonts = LoadFonts(tk);
    app.chordTable = LoadChordTable();
    CreateMainWindow(tk, app.fonts.display);
    CreateNoteLabels(tk, app.fonts.label);
    GroupKeyParts(tk);
    ResetKeyPictures(app.pictureChoices);
    CreateKeyParts(tk, app.pictureChoices);
    // A screen reader starts on the keyboard picture, which tells how it is played; its focus
    // chooses nothing, so the window stands as it opens elsewhere.
    tk.FocusAtStart(KeyParts()[0].id);
    return start;
}

void StartFeatures(App& app, std::span<Feature* const> features) {
    if (features.empty()) return;
    app.heardChord = StartingChord(app);
    app.panelFont =
        app.toolkit.LoadFontFace(PanelFontId, std::string(PanelFontFace), PanelFontPoints);
    for (Feature* feature : features) {
        app.features.push_back(feature);
        feature->Start(app.host);
    }
}

void RunControlCycle(App& app, int gadgetId) {
    const bool resolved = HandleControlEvent(app, gadgetId);
    // A key is a choice even when it gives the chord shown: the user asked for it.
    ShowResolvedChord(app, resolved, RootOfKeyPart(gadgetId) != 0, ChordOrigin::Screen,
                      TellingFor(app, gadgetId));
}

void SelectChord(App& app, const ChordRequest& request) {
    if (request.rootIndex < 1 || request.rootIndex > PictureKeys) return;
    Toolkit& tk = app.toolkit;
    const std::pair<int, bool> boxes[] = {
        {MinorBox, request.minor},
        {SeventhBox, request.seventh},
        {MajorSeventhBox, request.majorSeventh},
    };
    for (const auto& [box, wanted] : boxes) {
        if ((tk.GetState(box) == 1) == wanted) continue;
        // "maj7" is shown for Roland only, and a hidden box takes no click.
        if (box == MajorSeventhBox && tk.GetState(BrandBox) != Roland) continue;
        tk.SetState(box, wanted ? 1 : 0);  // the flip a click makes before its event
        ApplyInputRule(app, box);
    }
    app.rootIndex = request.rootIndex;
    ResolveSelection(app);
    // A chord played in is said by the MIDI feature, once the playing rests.
    ShowResolvedChord(app, true, true, ChordOrigin::Midi, Telling::Never);
}

void HandleEvent(App& app, int kind) {
    if (kind == ControlEvent) {
        const int control = app.toolkit.EventControl();
        if (IsPanelControl(control))
            OfferToFeatures(app, kind, control);
        else
            RunControlCycle(app, control);
    } else if (kind == TimerEvent || kind == MidiInputEvent) {
        OfferToFeatures(app, kind, app.toolkit.EventControl());
    }
}

void RunEventLoop(App& app) {
    int lastEventKind = 0;
    do {
        lastEventKind = app.toolkit.WaitForEvent();
        HandleEvent(app, lastEventKind);
    } while (lastEventKind != CloseRequest);
}

int ShutDown(App& app) {
    for (Feature* feature : app.features) feature->ShutDown(app.host);
    app.features.clear();
    app.toolkit.ReleaseAll();
    app.resolved = ResolvedChord{};
    app.values = ChordValues{};
    app.heardChord = ChordValues{};
    app.chordTable = ChordTable{};
    return 0;
}

std::string StartFailureMessage(const ToolkitStart& start) {
    switch (start.outcome) {
        case ToolkitStart::Outcome::NoDisplayNamed:
            return "melvora: keine grafische Anzeige angegeben (weder DISPLAY noch "
                   "WAYLAND_DISPLAY gesetzt)";
        case ToolkitStart::Outcome::DisplayUnreachable:
            return "melvora: grafische Anzeige \u00bb" + start.display + "\u00ab nicht erreichbar";
        case ToolkitStart::Outcome::VisualNotServed:
            return "melvora: grafische Anzeige \u00bb" + start.display + "\u00ab hat nur " +
                   std::to_string(start.depth) + " Bit Farbtiefe (n\u00f6tig sind mindestens " +
                   std::to_string(start.neededDepth) + ")";
        case ToolkitStart::Outcome::PlatformUnavailable:
            return "melvora: Qt-Plattform \u00bb" + start.display +
                   "\u00ab l\u00e4sst sich nicht starten";
        case ToolkitStart::Outcome::Started:
            break;
    }
    return {};
}

int RunProgram(Toolkit& toolkit, std::span<Feature* const> features) {
    App app(toolkit);
    if (const ToolkitStart start = StartUp(app); !start) {
        std::fprintf(stderr, "%s\n", StartFailureMessage(start).c_str());
        return 1;
    }
    StartFeatures(app, features);
    RunEventLoop(app);
    return ShutDown(app);
}

}  // namespace melvora

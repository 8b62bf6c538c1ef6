#include "app/Shell.h"

#include <cstdio>

#include "app/InputRules.h"
#include "keyboard/KeyPictures.h"

namespace melvora {

bool StartUp(App& app) {
    Toolkit& tk = app.toolkit;
    if (!tk.InitToolkit()) return false;
    LoadKeyPictures(tk);
    app.rootIndex = 1;
    app.resultBackgroundRed = ResultBackgroundRed;
    app.resultBackgroundGreen = ResultBackgroundGreen;
    app.resultBackgroundBlue = ResultBackgroundBlue;
    app.fonts = LoadFonts(tk);
    app.chordTable = LoadChordTable();
    CreateMainWindow(tk, app.fonts.display);
    CreateNoteLabels(tk, app.fonts.label);
    ResetKeyPictures(app.pictureChoices);
    CreateKeyParts(tk, app.pictureChoices);
    return true;
}

void RunEventLoop(App& app) {
    Toolkit& tk = app.toolkit;
    do {
        app.lastEventKind = tk.WaitForEvent();
        if (app.lastEventKind == ControlEvent) {
            HandleControlEvent(app, tk.EventControl());
            RefreshKeyboard(tk, app.pictureChoices, app.resolved, app.fonts.label);
            WriteResultTexts(tk, app.resolved, app.fonts.display, app.ResultBackground());
        }
    } while (app.lastEventKind != CloseRequest);
}

int ShutDown(App& app) {
    app.toolkit.ReleaseAll();
    app.resolved = ResolvedChord{};
    app.chordTable = ChordTable{};
    return 0;
}

int RunProgram(Toolkit& toolkit) {
    App app(toolkit);
    if (!StartUp(app)) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage);
        return 1;
    }
    RunEventLoop(app);
    return ShutDown(app);
}

}  // namespace melvora

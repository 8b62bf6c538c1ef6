#pragma once

#include <string>
#include <vector>

#include "chords/ChordResolution.h"
#include "chords/ChordTable.h"
#include "keyboard/Keyboard.h"
#include "ui/MainWindow.h"
#include "ui/Toolkit.h"

namespace melvora {

class Feature;

// Everything the program holds for its whole run. The brand family and the three ticks are not
// copied here: they live in their controls and are read back whenever they are needed.
struct App {
    explicit App(Toolkit& tk) : toolkit(tk) {}

    Toolkit& toolkit;
    int rootIndex = 0;
    bool seventhLatch = false;
    bool majorSeventhLatch = false;
    int resultBackground = 0;  // a colour, see Rgb
    Fonts fonts;
    ChordTable chordTable;
    ResolvedChord resolved;
    PictureChoices pictureChoices{};
    // The result as a screen reader last heard of it (SpokenResult).
    std::string spokenResult;
    // The optional subsystems, in registration order (not owned), and the panel font they
    // share; both stay empty when no feature is registered.
    std::vector<Feature*> features;
    FontHandle panelFont = 0;
    // The chord the features last heard of, or, before that, the one the window stands on
    // (root c, nothing ticked): a cycle that resolves it again is no news to them.
    ResolvedChord heardChord;
};

}  // namespace melvora

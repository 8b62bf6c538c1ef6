#pragma once

#include "chords/ChordResolution.h"
#include "chords/ChordTable.h"
#include "keyboard/Keyboard.h"
#include "ui/MainWindow.h"
#include "ui/Toolkit.h"

namespace melvora {

// Everything the program holds for its whole run. The brand family and the three ticks are not
// copied here: they live in their controls and are read back whenever they are needed.
struct App {
    explicit App(Toolkit& tk) : toolkit(tk) {}

    Toolkit& toolkit;
    int rootIndex = 0;
    int seventhLatch = 0;
    int majorSeventhLatch = 0;
    int resultBackgroundRed = 0, resultBackgroundGreen = 0, resultBackgroundBlue = 0;
    Fonts fonts;
    ChordTable chordTable;
    ResolvedChord resolved;
    PictureChoices pictureChoices{};
    int lastEventKind = 0;

    int ResultBackground() const {
        return Rgb(resultBackgroundRed, resultBackgroundGreen, resultBackgroundBlue);
    }
};

}  // namespace melvora

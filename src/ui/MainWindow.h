#pragma once

#include <array>
#include <string>

#include "chords/ChordResolution.h"
#include "chords/Families.h"
#include "ui/Controls.h"
#include "ui/Toolkit.h"

namespace melvora {

struct Fonts {
    FontHandle label = 0;    // "Arial" 14
    FontHandle display = 0;  // "Times New Roman" 28
};

// The window's size; the page scales its stage from it.
inline constexpr int MainWindowWidth = 700;
inline constexpr int MainWindowHeight = 500;

// The pale yellow ground of the result fields.
inline constexpr int ResultBackground = Rgb(243, 240, 142);

// Loads the label font (id 1) and then the display font (id 2).
Fonts LoadFonts(Toolkit& toolkit);

// Opens the main window and creates its nine controls in their fixed order and initial states.
void CreateMainWindow(Toolkit& toolkit, FontHandle displayFont);

// Writes the chord title, keys and quality texts, each in the display font on `background`.
void WriteResultTexts(Toolkit& toolkit, const ResolvedChord& chord, FontHandle displayFont,
                      int background);

// A result as a screen reader says it: the chord symbol, the keys to press named as the chord
// table writes them, and the quality word ("Gm, Tasten g, a, Moll"). Reads the note slots, so
// it is asked before a refresh empties them; with no chord resolved it is empty.
std::string SpokenResult(const ResolvedChord& chord);

}  // namespace melvora

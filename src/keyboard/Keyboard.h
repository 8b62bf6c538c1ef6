#pragma once

#include <array>
#include <string_view>

#include "chords/ChordResolution.h"
#include "keyboard/NoteLabels.h"
#include "ui/Toolkit.h"

namespace melvora {

inline constexpr int KeyPartCount = 27;

// One clickable piece of the keyboard picture; ids 1..27 run from left to right.
struct KeyPart {
    int id;
    std::string_view key;  // the key's name as the chord table writes it
    int x, y;
    int normal, highlighted;  // picture ids
    int root;                 // the RootIndex a click selects
};

const std::array<KeyPart, KeyPartCount>& KeyParts();

// The root selected by key part `id` (1..27), or 0 for any other id.
int RootOfKeyPart(int id);

// For each key part (index id - 1), the picture it shows at its next creation.
using PictureChoices = std::array<int, KeyPartCount>;

void ResetKeyPictures(PictureChoices& choices);
// Switches the parts of the key named exactly `name` to their highlighted pictures; any other
// name changes nothing.
void HighlightKey(PictureChoices& choices, std::string_view name);
// Creates the 27 key parts anew, in id order, with their current pictures.
void CreateKeyParts(Toolkit& toolkit, const PictureChoices& choices);
// Makes the key parts, key by key, one control for the keyboard focus and assistive technology,
// with the note labels as what only repeats the keys' names. Once, before the parts are created.
void GroupKeyParts(Toolkit& toolkit);

// Resets the pictures and highlights the keys of the flagged slots of `chord`, then creates the
// key parts and the note labels anew; `chord` is only read.
void ShowChordOnKeyboard(Toolkit& toolkit, PictureChoices& choices, const ResolvedChord& chord,
                         FontHandle labelFont);

// Empties the slot keys and flags of `chord`: a refresh uses them up.
void EmptyNoteSlots(ResolvedChord& chord);

// The whole refresh after a resolution: ShowChordOnKeyboard, then EmptyNoteSlots.
void RefreshKeyboard(Toolkit& toolkit, PictureChoices& choices, ResolvedChord& chord,
                     FontHandle labelFont);

}  // namespace melvora

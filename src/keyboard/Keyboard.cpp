#include "keyboard/Keyboard.h"

#include "keyboard/KeyPictures.h"
#include "keyboard/NoteLabels.h"

#include <string>
#include <vector>

namespace melvora {
namespace {

// Front part of a white key, upper parts by shape, black key: normal and highlighted pictures.
constexpr int Lo = LowerPartNormal, LoH = LowerPartHighlighted;
constexpr int C = UpperPartCNormal, CH = UpperPartCHighlighted;
constexpr int D = UpperPartDNormal, DH = UpperPartDHighlighted;
constexpr int E = UpperPartENormal, EH = UpperPartEHighlighted;
constexpr int B = BlackKeyNormal, BH = BlackKeyHighlighted;

constexpr std::array<KeyPart, KeyPartCount> kKeyParts{{
    {1, "c", 15, 400, Lo, LoH, 1},     {2, "c", 15, 230, C, CH, 1},
    {3, "cis", 50, 230, B, BH, 2},     {4, "d", 73, 400, Lo, LoH, 3},
    {5, "d", 90, 230, D, DH, 3},       {6, "dis", 110, 230, B, BH, 4},
    {7, "e", 130, 400, Lo, LoH, 5},    {8, "e", 150, 230, E, EH, 5},
    {9, "f", 188, 400, Lo, LoH, 6},    {10, "f", 188, 230, C, CH, 6},
    {11, "fis", 223, 230, B, BH, 7},   {12, "g", 245, 400, Lo, LoH, 8},
    {13, "g", 263, 230, D, DH, 8},     {14, "gis", 283, 230, B, BH, 9},
    {15, "a", 303, 400, Lo, LoH, 10},  {16, "a", 323, 230, D, DH, 10},
    {17, "ais", 342, 230, B, BH, 11},  {18, "h", 361, 400, Lo, LoH, 12},
    {19, "h", 381, 230, E, EH, 12},    {20, "c'", 419, 400, Lo, LoH, 13},
    {21, "c'", 419, 230, C, CH, 13},   {22, "cis'", 455, 230, B, BH, 14},
    {23, "d'", 477, 400, Lo, LoH, 15}, {24, "d'", 495, 230, D, DH, 15},
    {25, "dis'", 515, 230, B, BH, 16}, {26, "e'", 534, 400, Lo, LoH, 17},
    {27, "e'", 554, 230, E, EH, 17},
}};

// Parts are created this size; they take their picture's size once it is set.
constexpr int RequestedSize = 10;

// A key part as a screen reader says it: "Taste cis", and whether it is to be pressed.
std::string SpokenName(const KeyPart& part, bool highlighted) {
    std::string name = "Taste " + std::string(part.key);
    if (highlighted)
        name +=
            ", dr\xFC"
            "cken";
    return name;
}

// The letter that chooses a key from the computer keyboard: the letter of its name, with Shift
// in the upper octave; ais by "b", the letter of its flat name "Bb".
void SetLetter(PictureKey& key, std::string_view name) {
    if (name == "ais") {
        key.letter = 'b';
    } else if (name.size() == 1 || (name.size() == 2 && name[1] == '\'')) {
        key.letter = name[0];
        key.shifted = name.size() == 2;
    }
}

}  // namespace

const std::array<KeyPart, KeyPartCount>& KeyParts() {
    return kKeyParts;
}

int RootOfKeyPart(int id) {
    return id >= 1 && id <= KeyPartCount ? kKeyParts[id - 1].root : 0;
}

void ResetKeyPictures(PictureChoices& choices) {
    for (const KeyPart& part : kKeyParts) choices[part.id - 1] = part.normal;
}

void HighlightKey(PictureChoices& choices, std::string_view name) {
    for (const KeyPart& part : kKeyParts) {
        if (part.key == name) choices[part.id - 1] = part.highlighted;
    }
}

void CreateKeyParts(Toolkit& toolkit, const PictureChoices& choices) {
    for (const KeyPart& part : kKeyParts) {
        const int choice = choices[part.id - 1];
        toolkit.CreatePictureControl(part.id, part.x, part.y, RequestedSize, RequestedSize,
                                     toolkit.PictureHandle(choice));
        toolkit.SetAccessibleName(part.id, SpokenName(part, choice == part.highlighted));
        toolkit.SetAccessibleChecked(part.id, choice == part.highlighted);
    }
}

void GroupKeyParts(Toolkit& toolkit) {
    std::vector<PictureKey> keys;
    std::string_view last;
    for (const KeyPart& part : kKeyParts) {
        if (part.key == last) {  // the upper part of the white key just listed
            keys.back().otherPart = part.id;
            continue;
        }
        last = part.key;
        PictureKey& key = keys.emplace_back();
        key.part = part.id;
        SetLetter(key, part.key);
    }
    const std::array<int, 24> labels = NoteLabelIds();
    toolkit.GroupKeys("Klaviatur",
                      "Pfeiltasten: Halbton tiefer oder h\xF6her; Pos1 und Ende: c und e'; "
                      "c d e f g a h: die Taste, mit Umschalt eine Oktave h\xF6her; b: ais",
                      keys, labels);
}

void ShowChordOnKeyboard(Toolkit& toolkit, PictureChoices& choices, const ResolvedChord& chord,
                         FontHandle labelFont) {
    ResetKeyPictures(choices);
    for (int slot = 0; slot < NoteSlots; ++slot) {
        if (chord.slotFlags[slot]) HighlightKey(choices, chord.slotKeys[slot]);
    }
    CreateKeyParts(toolkit, choices);
    CreateNoteLabels(toolkit, labelFont);
}

void EmptyNoteSlots(ResolvedChord& chord) {
    for (std::string& key : chord.slotKeys) key.clear();
    chord.slotFlags.fill(false);
}

void RefreshKeyboard(Toolkit& toolkit, PictureChoices& choices, ResolvedChord& chord,
                     FontHandle labelFont) {
    ShowChordOnKeyboard(toolkit, choices, chord, labelFont);
    EmptyNoteSlots(chord);
}

}  // namespace melvora

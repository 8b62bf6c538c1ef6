/*
 * Puts the names of the keys on the keyboard as text fields, from one fixed table that sets their
 * order, places and colours. CreateNoteLabels walks the table and takes a black key's two names in
 * one step, while NoteLabelIds gives the ids in the same order. Both rely on the table's 24 rows,
 * and a black-key row must keep its partner directly after it.
 */
#include <array>
#include <string>
#include <string_view>

#include "keyboard/NoteLabels.h"

namespace melvora {
namespace {

struct NoteLabel {
    int id;
    std::string_view text;
    int x, y, w, h;
    bool onBlackKey;  // black-key labels come in pairs: the sharp name, then the flat name
};

// The ids do not rise steadily, so they must be taken from these rows and not counted through as a
// range.
constexpr std::array<NoteLabel, 24> kNoteLabels{{
    {42, "c", 35, 450, 20, 20, false},    {43, "cis", 56, 365, 30, 20, true},
    {73, "des", 56, 240, 30, 20, true},   {44, "d", 93, 450, 20, 20, false},
    {48, "dis", 116, 365, 30, 20, true},  {78, "es", 116, 240, 30, 20, true},
    {46, "e", 150, 450, 20, 20, false},   {80, "f", 208, 450, 20, 20, false},
    {79, "fis", 229, 365, 30, 20, true},  {89, "ges", 229, 240, 30, 25, true},
    {52, "g", 265, 450, 20, 25, false},   {54, "gis", 289, 365, 30, 25, true},
    {74, "as", 289, 240, 30, 20, true},   {45, "a", 323, 450, 20, 20, false},
    {47, "ais", 348, 365, 30, 20, true},  {77, "Bb", 348, 240, 30, 20, true},
    {58, "h/B", 376, 450, 30, 20, false}, {60, "c", 439, 450, 20, 20, false},
    {62, "cis", 461, 365, 30, 20, true},  {72, "des", 458, 240, 35, 20, true},
    {63, "d", 497, 450, 20, 20, false},   {65, "dis", 517, 365, 35, 20, true},
    {85, "es", 521, 240, 30, 20, true},   {66, "e", 554, 450, 20, 20, false},
}};

constexpr int Black = Rgb(0, 0, 0);
constexpr int White = Rgb(255, 255, 255);

void Create(Toolkit& toolkit, const NoteLabel& label, FontHandle font) {
    toolkit.CreateTextField(label.id, label.x, label.y, label.w, label.h, std::string(label.text),
                            TextCentred);
    toolkit.SetFont(label.id, font);
}

void WhiteOnBlack(Toolkit& toolkit, const NoteLabel& label) {
    toolkit.SetColor(label.id, ColorBackground, Black);
    toolkit.SetColor(label.id, ColorText, White);
}

}  // namespace

std::array<int, 24> NoteLabelIds() {
    std::array<int, 24> ids{};
    for (std::size_t i = 0; i < kNoteLabels.size(); ++i) ids[i] = kNoteLabels[i].id;
    return ids;
}

void CreateNoteLabels(Toolkit& toolkit, FontHandle labelFont) {
    for (std::size_t i = 0; i < kNoteLabels.size(); ++i) {
        const NoteLabel& label = kNoteLabels[i];
        Create(toolkit, label, labelFont);
        // A white key's label gets only a text colour; its background is not set here.
        if (!label.onBlackKey) {
            toolkit.SetColor(label.id, ColorText, Black);
            continue;
        }
        // Both labels of a black key are created before either gets its colours.
        const NoteLabel& flat = kNoteLabels[++i];
        // The extra step of i has taken the pair's second row: from "cis" at index 1 to "des" at
        // 2, after which the loop goes on with "d" at 3. A black-key row without a partner at the
        // end of the table would make this read past it.
        Create(toolkit, flat, labelFont);
        WhiteOnBlack(toolkit, label);
        WhiteOnBlack(toolkit, flat);
    }
}

}  // namespace melvora

/*
 * Builds the main window's controls and puts a resolved chord into them, as text for the eye and
 * as one sentence for a screen reader. LoadFonts comes first, because its display font handle is
 * passed to CreateMainWindow and WriteResultTexts. All window work goes through the Toolkit by
 * control id, so nothing is kept here between calls.
 */
#include "ui/MainWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace melvora {

Fonts LoadFonts(Toolkit& toolkit) {
    Fonts fonts;
    fonts.label = toolkit.LoadFontFace(LabelFontId, "Arial", 14);
    fonts.display = toolkit.LoadFontFace(DisplayFontId, "Times New Roman", 28);
    return fonts;
}

void CreateMainWindow(Toolkit& toolkit, FontHandle displayFont) {
    toolkit.OpenMainWindow(MainWindowId, 0, 40, MainWindowWidth, MainWindowHeight, " Melvora", 0);

    toolkit.CreateCheckBox(MinorBox, 510, 30, 100, 30, "Moll");
    toolkit.SetFont(MinorBox, displayFont);
    toolkit.CreateCheckBox(SeventhBox, 510, 80, 110, 30, "7th.");
    toolkit.SetFont(SeventhBox, displayFont);
    toolkit.CreateCheckBox(MajorSeventhBox, 510, 130, 100, 30, "maj7");
    toolkit.SetFont(MajorSeventhBox, displayFont);
    toolkit.CreateFrame(OptionsFrame, 490, 10, 150, 180, "Tonart", FrameGroupBox);
    toolkit.SetHidden(MajorSeventhBox, 1);

    toolkit.CreateTextField(ChordTitleField, 30, 100, 200, 100, "Akkord",
                            TextSunkenBorder | TextCentred);
    toolkit.CreateTextField(KeysField, 240, 100, 180, 100, "Noten", TextSunkenBorder | TextCentred);
    toolkit.CreateTextField(QualityField, 365, 15, 100, 50, "DUR", TextCentred);
    toolkit.SetFont(QualityField, displayFont);
    toolkit.CreateFrame(QualityFrame, 360, 10, 110, 60, "", FrameSunken);

    toolkit.CreateDropDownList(BrandBox, 20, 10, 330, 200);
    // Position -1 appends, so an item's index in BrandFamilyNames is also the list state that
    // GetState reports for it.
    for (const char* item : BrandFamilyNames) toolkit.AppendItem(BrandBox, -1, item);
    toolkit.SetState(BrandBox, 0);
    toolkit.SetFont(BrandBox, displayFont);
    // The list shows only its chosen item; assistive technology names it by what it chooses.
    toolkit.SetAccessibleName(BrandBox, "Keyboard-Familie");
}

void WriteResultTexts(Toolkit& toolkit, const ResolvedChord& chord, FontHandle displayFont,
                      int background) {
    // Pointers into `chord` spare copying the texts; they are used only within this call.
    const std::pair<int, const std::string*> fields[] = {
        {ChordTitleField, &chord.titleText},
        {KeysField, &chord.keysText},
        {QualityField, &chord.qualityLabel},
    };
    for (const auto& [id, text] : fields) {
        toolkit.SetText(id, *text);
        toolkit.SetFont(id, displayFont);
        toolkit.SetColor(id, ColorBackground, background);
    }
}

std::string SpokenResult(const ResolvedChord& chord) {
    if (chord.chordName.empty()) return {};
    // The keys in the order the keys field writes them, each once, with its octave.
    std::vector<std::string> keys;
    for (std::size_t at = 0; at < chord.keyList.size();) {
        // Without a further comma find gives npos, which min turns into the end of the text. The
        // last key is then cut correctly, and `at` ends up one past the size, which stops the
        // loop.
        const std::size_t comma = std::min(chord.keyList.find(',', at), chord.keyList.size());
        const std::string key = chord.keyList.substr(at, comma - at);
        // Empty pieces and repeats are dropped, so "g,a,g" yields g and a. The linear search keeps
        // the order of first appearance, which a sorted set would lose.
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
        at = comma + 1;
    }
    std::string spoken =
        chord.chordName + chord.suffix + (keys.size() == 1 ? ", Taste" : ", Tasten");
    // The first key follows the word after a space, the later ones after a comma: "Gm, Tasten"
    // grows to "Gm, Tasten g, a".
    for (std::size_t i = 0; i < keys.size(); ++i) spoken += (i ? ", " : " ") + keys[i];
    return spoken + ", " + chord.qualityLabel;
}

}  // namespace melvora

#pragma once

namespace melvora {

// Fixed ids of the main window's controls (key parts 1..27 and note labels live in the keyboard).
enum GadgetId : int {
    MainWindowId = 0,
    MinorBox = 91,
    SeventhBox = 92,
    MajorSeventhBox = 93,
    BrandBox = 100,
    ChordTitleField = 101,
    KeysField = 102,
    QualityField = 103,
    OptionsFrame = 201,
    QualityFrame = 202,
};

// Font ids.
inline constexpr int LabelFontId = 1;
inline constexpr int DisplayFontId = 2;

}  // namespace melvora

#pragma once

#include <string_view>

namespace melvora {

// The panel right of the keyboard picture (x 600..695, y 235..495) holds the controls of the
// program's optional features, in this order of Tab and of creation; y 465..495 stays free.
// Ids 300..399 are the panel's: their events go to the features, never to the chord cycle.
inline constexpr int FirstPanelId = 300;
inline constexpr int LastPanelId = 399;

constexpr bool IsPanelControl(int id) {
    return id >= FirstPanelId && id <= LastPanelId;
}

struct PanelRect {
    int x, y, w, h;
};

inline constexpr int MidiStatusField = 301;   // text field, left aligned, wrapping, panel font
inline constexpr int MidiButton = 302;        // push button
inline constexpr int SoundBox = 303;          // check box in the panel font
inline constexpr int SoundStatusField = 304;  // text field, left aligned, wrapping, panel font
inline constexpr int ChartButton = 305;       // push button
inline constexpr int SongButton = 306;        // push button
// Not a control: the song dialog posts it to select a step's chord in the window.
inline constexpr int SongStepEvent = 307;

inline constexpr PanelRect MidiStatusRect{600, 235, 95, 44};
inline constexpr PanelRect MidiButtonRect{600, 281, 95, 26};
inline constexpr PanelRect SoundBoxRect{600, 317, 95, 26};
inline constexpr PanelRect SoundStatusRect{600, 345, 95, 44};
inline constexpr PanelRect ChartButtonRect{600, 399, 95, 26};
inline constexpr PanelRect SongButtonRect{600, 435, 95, 26};

// Button texts are UTF-8 ("…" has no Latin-1 byte); the check box text is Latin-1.
inline constexpr std::u8string_view MidiButtonText = u8"MIDI\u2026";
inline constexpr std::string_view SoundBoxText = "Ton";
inline constexpr std::u8string_view ChartButtonText = u8"Tabelle\u2026";
inline constexpr std::u8string_view SongButtonText = u8"Lied\u2026";

// The panel's small font, loaded under PanelFontId once a feature is registered.
inline constexpr int PanelFontId = 3;
inline constexpr std::string_view PanelFontFace = "Arial";
inline constexpr int PanelFontPoints = 9;

}  // namespace melvora

#pragma once

#include "ui/Colour.h"

namespace melvora {

// The fills of the key pictures, normal and highlighted: what a key shows over most of its
// surface. scripts/draw-assets.py reads them from this file when it draws the pictures, so
// anything else drawing a key (the printed chart) matches the window's keyboard.
inline constexpr int WhiteKeyFill = Rgb(254, 254, 254);
inline constexpr int BlackKeyFill = Rgb(0, 0, 0);
inline constexpr int WhiteKeyHighlightedFill = Rgb(101, 92, 226);
inline constexpr int BlackKeyHighlightedFill = Rgb(104, 138, 248);

}  // namespace melvora

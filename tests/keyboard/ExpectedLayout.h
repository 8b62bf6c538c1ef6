#pragma once

// The keyboard's layout as the program's documentation gives it, typed out independently of
// the implementation's own tables so that the tests can compare the two.

namespace melvora::testing {

// A key part and the rectangle it covers (inclusive bounds) once its picture is set.
struct ExpectedPart {
    int id;
    const char* key;
    int x0, x1, y0, y1;
    int normal, highlighted;
};

inline constexpr ExpectedPart kExpectedParts[] = {
    {1, "c", 15, 72, 400, 482, 110, 116},       {2, "c", 15, 49, 230, 399, 111, 117},
    {3, "cis", 50, 89, 230, 397, 114, 115},     {4, "d", 73, 130, 400, 482, 110, 116},
    {5, "d", 90, 110, 230, 402, 112, 118},      {6, "dis", 110, 149, 230, 397, 114, 115},
    {7, "e", 130, 187, 400, 482, 110, 116},     {8, "e", 150, 187, 230, 400, 113, 119},
    {9, "f", 188, 245, 400, 482, 110, 116},     {10, "f", 188, 222, 230, 399, 111, 117},
    {11, "fis", 223, 262, 230, 397, 114, 115},  {12, "g", 245, 302, 400, 482, 110, 116},
    {13, "g", 263, 283, 230, 402, 112, 118},    {14, "gis", 283, 322, 230, 397, 114, 115},
    {15, "a", 303, 360, 400, 482, 110, 116},    {16, "a", 323, 343, 230, 402, 112, 118},
    {17, "ais", 342, 381, 230, 397, 114, 115},  {18, "h", 361, 418, 400, 482, 110, 116},
    {19, "h", 381, 418, 230, 400, 113, 119},    {20, "c'", 419, 476, 400, 482, 110, 116},
    {21, "c'", 419, 453, 230, 399, 111, 117},   {22, "cis'", 455, 494, 230, 397, 114, 115},
    {23, "d'", 477, 534, 400, 482, 110, 116},   {24, "d'", 495, 515, 230, 402, 112, 118},
    {25, "dis'", 515, 554, 230, 397, 114, 115}, {26, "e'", 534, 591, 400, 482, 110, 116},
    {27, "e'", 554, 591, 230, 400, 113, 119},
};

// The note labels in creation order; x, y is the top-left corner.
struct ExpectedLabel {
    int id;
    const char* key;
    const char* text;
    int x, y, w, h;
    bool onBlackKey;
};

inline constexpr ExpectedLabel kExpectedLabels[] = {
    {42, "c", "c", 35, 450, 20, 20, false},      {43, "cis", "cis", 56, 365, 30, 20, true},
    {73, "cis", "des", 56, 240, 30, 20, true},   {44, "d", "d", 93, 450, 20, 20, false},
    {48, "dis", "dis", 116, 365, 30, 20, true},  {78, "dis", "es", 116, 240, 30, 20, true},
    {46, "e", "e", 150, 450, 20, 20, false},     {80, "f", "f", 208, 450, 20, 20, false},
    {79, "fis", "fis", 229, 365, 30, 20, true},  {89, "fis", "ges", 229, 240, 30, 25, true},
    {52, "g", "g", 265, 450, 20, 25, false},     {54, "gis", "gis", 289, 365, 30, 25, true},
    {74, "gis", "as", 289, 240, 30, 20, true},   {45, "a", "a", 323, 450, 20, 20, false},
    {47, "ais", "ais", 348, 365, 30, 20, true},  {77, "ais", "Bb", 348, 240, 30, 20, true},
    {58, "h", "h/B", 376, 450, 30, 20, false},   {60, "c'", "c", 439, 450, 20, 20, false},
    {62, "cis'", "cis", 461, 365, 30, 20, true}, {72, "cis'", "des", 458, 240, 35, 20, true},
    {63, "d'", "d", 497, 450, 20, 20, false},    {65, "dis'", "dis", 517, 365, 35, 20, true},
    {85, "dis'", "es", 521, 240, 30, 20, true},  {66, "e'", "e", 554, 450, 20, 20, false},
};

}  // namespace melvora::testing

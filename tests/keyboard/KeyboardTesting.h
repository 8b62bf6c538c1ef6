#pragma once

#include <array>

#include "FakeToolkit.h"
#include "keyboard/KeyPictures.h"
#include "keyboard/Keyboard.h"

namespace melvora::testing {

// A fake toolkit with the ten built-in key pictures made, as at start-up.
struct KeyboardOnFake {
    FakeToolkit toolkit;
    PictureChoices choices{};
    FontHandle labelFont = 0;

    KeyboardOnFake() {
        LoadKeyPictures(toolkit);
        labelFont = toolkit.LoadFontFace(1, "Arial", 14);
        toolkit.ClearLog();
    }

    // The picture each of the parts 1..27 shows (the fake's handle is the picture id).
    std::array<int, 27> Shown() const {
        std::array<int, 27> shown{};
        for (int id = 1; id <= 27; ++id) shown[id - 1] = static_cast<int>(toolkit.At(id).picture);
        return shown;
    }
};

// The normal picture of each part 1..27.
inline constexpr std::array<int, 27> kNormalPictures = {
    110, 111, 114, 110, 112, 114, 110, 113, 110, 111, 114, 110, 112, 114,
    110, 112, 114, 110, 113, 110, 111, 114, 110, 112, 114, 110, 113};

}  // namespace melvora::testing

#pragma once

#include <string>

#include "FakeToolkit.h"
#include "app/Shell.h"
#include "assets/Assets.h"

namespace melvora::testing {

// A started program on the fake toolkit; Run() plays the scripted input and a final close.
struct Harness {
    FakeToolkit fake;
    App app{fake};

    Harness() {
        // Harnesses start the window by the thousand: the pictures are unpacked once.
        static const assets::KeptKeyPictures kept;
        StartUp(app);
    }

    void Run() {
        fake.Close();
        RunEventLoop(app);
    }

    int Tick(int id) const { return fake.At(id).state; }
    const std::string& Text(int id) const { return fake.At(id).text; }
    bool Hidden(int id) const { return fake.At(id).hidden; }
};

// Second lines of the three result fields.
inline std::string SecondLine(const std::string& text) {
    auto at = text.find('\r');
    return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace melvora::testing

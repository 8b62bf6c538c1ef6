#pragma once

#include <string>
#include <vector>

namespace melvora {

// Where the synthesizer looks for its soundfont and which audio drivers it tries, in order.
// No drivers at all gives an output without audio device that is rendered by hand (for tests).
struct SoundOptions {
    std::vector<std::string> soundfonts = {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/timgm6mb.sf2",
    };
    std::vector<std::string> drivers = {"pulseaudio", "alsa", "jack"};
    // The synthesizer module; empty: next to the program, then in the installed library folder.
    std::string modulePath;
};

}  // namespace melvora

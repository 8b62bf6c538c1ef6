#include "web/WebSound.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "web/FeatureCalls.h"

namespace melvora::web {

bool WebSoundMemory::SoundWanted() {
    char* value = mv_setting("melvora.ton");
    // A null value reads as off; the test for it must come first, as no string can be built from
    // null.
    const bool wanted = value && std::string(value) == "1";
    std::free(value);
    return wanted;
}

std::string WebSoundMemory::RememberSoundWanted(bool wanted) {
    mv_remember("melvora.ton", wanted ? "1" : "0");
    return {};  // the page says itself when the browser keeps nothing
}

bool WebSoundOutput::Available() const {
    return !closed_ && mv_sound_possible();
}

std::string WebSoundOutput::Problem() const {
    return "dieser Browser hat kein Web Audio";
}

std::string WebSoundOutput::DriverName() const {
    return Available() ? "Web Audio" : "";
}

void WebSoundOutput::PlayChord(std::span<const int> notes) {
    if (!Available()) return;
    const std::vector<int> copy(notes.begin(), notes.end());
    mv_sound_play(copy.data(), static_cast<int>(copy.size()), ChordMilliseconds);
}

void WebSoundOutput::StopAll() {
    mv_sound_stop();
}

void WebSoundOutput::Close() {
    mv_sound_stop();
    // Final for this object: Available stays false from here, so PlayChord no longer reaches the
    // page.
    closed_ = true;
}

std::unique_ptr<SoundOutput> OpenWebSound() {
    // Opened when "Ton" is ticked (or at start-up when it was): the page fetches the synthesizer
    // now, so that it is kept for offline use and a failure is said at once, not at a chord.
    if (mv_sound_possible()) mv_sound_prepare();
    return std::make_unique<WebSoundOutput>();
}

}  // namespace melvora::web

// The one symbol the synthesizer module exports; the program finds it with dlsym and takes its
// table.
#include <new>

#include "sound/FluidSynthOutput.h"
#include "sound/SoundModuleAbi.h"

// Puts one FluidSynthOutput behind a table of C-style functions, so that no C++ class has to cross
// the module's border. The program gets the table from the exported entry, a handle from open,
// passes that handle to the other calls and ends it with destroy. Sharing the driver lock takes no
// handle, as the lock serves the whole module.
struct MelvoraSound {
    melvora::FluidSynthOutput output;
};

namespace {

std::vector<std::string> Texts(const MelvoraText* texts, std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.emplace_back(texts[i].text, texts[i].length);
    return out;
}

// The text is often a temporary that dies after this call, so `take` must copy what it keeps.
void Give(const std::string& text, MelvoraTakeText take, void* user) {
    take(user, text.data(), text.size());
}

// Each function is noexcept: an exception ends the program here rather than cross into C.
MelvoraSound* Open(const MelvoraSoundOptions* given) noexcept {
    melvora::SoundOptions options;
    options.soundfonts = Texts(given->soundfonts, given->soundfontCount);
    options.drivers = Texts(given->drivers, given->driverCount);
    // Built in place, since the output cannot be copied. Null means no memory for the handle; a
    // synthesizer that failed to start still gives one, with Available() at 0.
    return new (std::nothrow) MelvoraSound{melvora::FluidSynthOutput(options)};
}

void Destroy(MelvoraSound* sound) noexcept {
    delete sound;
}

int Available(const MelvoraSound* sound) noexcept {
    return sound->output.Available() ? 1 : 0;
}

void Problem(const MelvoraSound* sound, MelvoraTakeText take, void* user) noexcept {
    Give(sound->output.Problem(), take, user);
}

void DriverName(const MelvoraSound* sound, MelvoraTakeText take, void* user) noexcept {
    Give(sound->output.DriverName(), take, user);
}

void PlayChord(MelvoraSound* sound, const int* notes, std::size_t count) noexcept {
    sound->output.PlayChord({notes, count});
}

void StopAll(MelvoraSound* sound) noexcept {
    sound->output.StopAll();
}

void Close(MelvoraSound* sound) noexcept {
    sound->output.Close();
}

int KeepPlaying(MelvoraSound* sound, int anyDriver) noexcept {
    using Retry = melvora::SoundOutput::Retry;
    return sound->output.KeepPlaying(anyDriver ? Retry::AnyDriver : Retry::LostDriver) ? 1 : 0;
}

// Belongs before open, whose constructor may already open a driver under this lock.
void ShareClientLock(int (*lock)(void*), void (*unlock)(void*, int), void (*died)(void*),
                     void* user) noexcept {
    melvora::AudioDriverLock().Share(lock, unlock, died, user);
}

const MelvoraSoundModule Table = {
    .header = {MelvoraSoundModuleAbi},
    .open = Open,
    .destroy = Destroy,
    .available = Available,
    .problem = Problem,
    .driverName = DriverName,
    .playChord = PlayChord,
    .stopAll = StopAll,
    .close = Close,
    .keepPlaying = KeepPlaying,
    .shareClientLock = ShareClientLock,
};

}  // namespace

// Gives out the header alone, so its ABI number can be compared before the table's layout is
// relied on.
extern "C" __attribute__((visibility("default"))) const MelvoraModuleHeader* MelvoraSoundEntry() {
    return &Table.header;
}

// The MIDI module's one export: the loader finds it by name and takes its table.
#include <new>

#include "midi/JackMidiPort.h"
#include "midi/MidiModuleAbi.h"
#include "midi/MidiPort.h"

// Puts a C++ MidiPort behind a table of C functions. Open makes a handle that holds the port with
// the caller's callbacks, and the other port functions work through that handle. The port's
// handlers keep its bare address, so it has to outlive the port's threads. Names and lists go back
// through take callbacks, so no C++ object crosses the boundary.
struct MelvoraMidiPort {
    std::unique_ptr<melvora::MidiPort> port;
    MelvoraMidiInput onInput;
    MelvoraMidiNotice onNotice;
    void* user;
};

namespace {

using melvora::MidiEndpoint;

// The port's handlers, on the MIDI library's threads: the module's callbacks.
melvora::MidiPort::InputHandler InputOf(MelvoraMidiPort* h) {
    return [h](const std::uint8_t* bytes, std::size_t count) { h->onInput(h->user, bytes, count); };
}

melvora::MidiPort::NoticeHandler NoticeOf(MelvoraMidiPort* h) {
    return [h](melvora::MidiPort::Notice notice) {
        // The enum's values are the table's numbers: ServerLost goes out as 2, so neither side can
        // be renumbered alone.
        h->onNotice(h->user, static_cast<std::uint8_t>(notice));
    };
}

void Give(const std::string& text, MelvoraTakeText take, void* user) {
    // The pointer holds only during the call; the receiver copies what it keeps and goes by the
    // length.
    take(user, text.data(), text.size());
}

void GiveAll(const std::vector<MidiEndpoint>& ports, MelvoraTakeEndpoint take, void* user) {
    for (const MidiEndpoint& p : ports) take(user, p.name.data(), p.name.size(), p.hardware);
}

// Each function is noexcept: an exception ends the program here rather than cross into C.
MelvoraMidiPort* Open(MelvoraMidiInput onInput, MelvoraMidiNotice onNotice, void* user,
                      MelvoraTakeText why, void* whyUser) noexcept {
    // Made before the port, since the handlers need its address; nothrow turns a lack of memory
    // into a reason and NULL.
    auto* handle = new (std::nothrow) MelvoraMidiPort{nullptr, onInput, onNotice, user};
    if (!handle) {
        Give("MIDI nicht verf\xC3\xBCgbar (kein Speicher)", why, whyUser);
        return nullptr;
    }
    std::string reason;
    // Input may arrive before `port` is assigned; the handlers read only the callbacks and `user`,
    // which are already set.
    handle->port = melvora::OpenSystemMidi(InputOf(handle), NoticeOf(handle), reason);
    if (handle->port) return handle;
    delete handle;
    Give(reason, why, whyUser);
    return nullptr;
}

// Closed first: the port's threads are gone before its handlers are given again.
int Reopen(MelvoraMidiPort* h) noexcept {
    h->port->Close();
    // On failure the handle stays valid and still has to be destroyed.
    return h->port->Open(InputOf(h), NoticeOf(h)) ? 1 : 0;
}

void Close(MelvoraMidiPort* h) noexcept {
    h->port->Close();
}

void Destroy(MelvoraMidiPort* h) noexcept {
    h->port->Close();
    delete h;
}

void SystemName(const MelvoraMidiPort* h, MelvoraTakeText take, void* user) noexcept {
    Give(h->port->SystemName(), take, user);
}

void Sources(MelvoraMidiPort* h, MelvoraTakeEndpoint take, void* user) noexcept {
    GiveAll(h->port->Sources(), take, user);
}

void Destinations(MelvoraMidiPort* h, MelvoraTakeEndpoint take, void* user) noexcept {
    GiveAll(h->port->Destinations(), take, user);
}

int ConnectSource(MelvoraMidiPort* h, const char* name, std::size_t length) noexcept {
    // A length of 0 makes the empty name, which only disconnects.
    return h->port->ConnectSource(std::string(name, length)) ? 1 : 0;
}

int ConnectDestination(MelvoraMidiPort* h, const char* name, std::size_t length) noexcept {
    return h->port->ConnectDestination(std::string(name, length)) ? 1 : 0;
}

int TellsChanges(const MelvoraMidiPort* h) noexcept {
    return h->port->TellsChanges() ? 1 : 0;
}

void InputFeeds(MelvoraMidiPort* h, MelvoraTakeText take, void* user) noexcept {
    for (const std::string& feed : h->port->InputFeeds()) Give(feed, take, user);
}

void Send(MelvoraMidiPort* h, const std::uint8_t* bytes, std::size_t count) noexcept {
    h->port->Send(std::vector<std::uint8_t>(bytes, bytes + count));
}

void ShareClientLock(int (*lock)(void*), void (*unlock)(void*, int), void (*died)(void*),
                     void* user) noexcept {
    // Takes no handle, so it can be called before the first Open.
    melvora::JackMidiClientLock().Share(lock, unlock, died, user);
}

// Designated initializers must follow the order of the record's fields.
const MelvoraMidiModule Table = {
    .header = {MelvoraMidiModuleAbi},
    .open = Open,
    .reopen = Reopen,
    .close = Close,
    .destroy = Destroy,
    .systemName = SystemName,
    .sources = Sources,
    .destinations = Destinations,
    .connectSource = ConnectSource,
    .connectDestination = ConnectDestination,
    .tellsChanges = TellsChanges,
    .inputFeeds = InputFeeds,
    .send = Send,
    .shareClientLock = ShareClientLock,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const MelvoraModuleHeader* MelvoraMidiEntry() {
    // The header is the record's first member, so its address is also the table's; the version can
    // be read before the rest is used.
    return &Table.header;
}

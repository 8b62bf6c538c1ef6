#include "midi/MidiModule.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "midi/MidiModuleAbi.h"
#include "modules/JackClientLock.h"
#include "modules/PrivateModules.h"

namespace melvora {
namespace {

constexpr const char* ModuleName = "melvora-midi.so";

// Mixes what makes the file at `path` this very one (device, inode, last change) into `sign`;
// false when there is none.
bool Mix(std::uint64_t& sign, const std::string& path) {
    struct stat st {};
    // A missing file leaves the sign untouched, so the other paths still decide its value.
    if (stat(path.c_str(), &st) != 0) return false;
    const std::uint64_t parts[] = {static_cast<std::uint64_t>(st.st_dev),
                                   static_cast<std::uint64_t>(st.st_ino),
                                   static_cast<std::uint64_t>(st.st_ctim.tv_sec),
                                   static_cast<std::uint64_t>(st.st_ctim.tv_nsec)};
    // Multiplying after each XOR makes the result depend on the order of the parts; the product
    // wraps modulo 2^64.
    for (const std::uint64_t part : parts) sign = (sign ^ part) * 0x100000001B3u;
    return true;
}

// The server name as libjack takes it: JACK_DEFAULT_SERVER or "default", with a slash or
// backslash written as '_' in file names.
std::string JackServerName() {
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    std::string name = named ? named : "default";
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    return name;
}

// Copies at once and by length: the module's text need not outlive the call or end in a null
// character.
void TakeString(void* user, const char* text, std::size_t length) {
    static_cast<std::string*>(user)->assign(text, length);
}

void AddString(void* user, const char* text, std::size_t length) {
    static_cast<std::vector<std::string>*>(user)->emplace_back(text, length);
}

void AddEndpoint(void* user, const char* name, std::size_t length, int hardware) {
    static_cast<std::vector<MidiEndpoint>*>(user)->push_back({{name, length}, hardware != 0});
}

// The module's port behind the program's MidiPort. The handlers live here, where the module's
// callbacks find them through the user pointer.
class ModulePort final : public MidiPort {
public:
    ModulePort(const MelvoraMidiModule& module, InputHandler onInput, NoticeHandler onNotice)
        : module_(module), onInput_(std::move(onInput)), onNotice_(std::move(onNotice)) {}
    ~ModulePort() override {
        if (port_) module_.destroy(port_);
    }
    // The module holds this object's address for its callbacks, and a copy would destroy the same
    // port a second time.
    ModulePort(const ModulePort&) = delete;
    ModulePort& operator=(const ModulePort&) = delete;

    bool OpenFirst(std::string& why) {
        port_ = module_.open(&ModulePort::Input, &ModulePort::Notify, this, &TakeString, &why);
        return port_ != nullptr;
    }
    // The MIDI library's threads call the handlers: they are replaced only once close has
    // returned, after which none calls.
    bool Open(InputHandler onInput, NoticeHandler onNotice) override {
        module_.close(port_);
        onInput_ = std::move(onInput);
        onNotice_ = std::move(onNotice);
        return module_.reopen(port_) != 0;
    }
    void Close() override { module_.close(port_); }
    std::string SystemName() const override {
        std::string name;
        module_.systemName(port_, &TakeString, &name);
        return name;
    }
    std::vector<MidiEndpoint> Sources() override {
        std::vector<MidiEndpoint> ports;
        module_.sources(port_, &AddEndpoint, &ports);
        return ports;
    }
    std::vector<MidiEndpoint> Destinations() override {
        std::vector<MidiEndpoint> ports;
        module_.destinations(port_, &AddEndpoint, &ports);
        return ports;
    }
    bool ConnectSource(const std::string& name) override {
        return module_.connectSource(port_, name.data(), name.size()) != 0;
    }
    bool ConnectDestination(const std::string& name) override {
        return module_.connectDestination(port_, name.data(), name.size()) != 0;
    }
    bool TellsChanges() const override { return module_.tellsChanges(port_) != 0; }
    std::vector<std::string> InputFeeds() override {
        std::vector<std::string> feeds;
        module_.inputFeeds(port_, &AddString, &feeds);
        return feeds;
    }
    void Send(const std::vector<std::uint8_t>& message) override {
        module_.send(port_, message.data(), message.size());
    }

private:
    // On the MIDI library's threads: the handlers only post.
    static void Input(void* user, const std::uint8_t* bytes, std::size_t count) {
        static_cast<ModulePort*>(user)->onInput_(bytes, count);
    }
    static void Notify(void* user, std::uint8_t notice) {
        // The number is the enum's own value, 1 to 3, so Notice and the table's numbering must
        // stay in step.
        static_cast<ModulePort*>(user)->onNotice_(static_cast<Notice>(notice));
    }

    const MelvoraMidiModule& module_;
    InputHandler onInput_;
    NoticeHandler onNotice_;
    MelvoraMidiPort* port_ = nullptr;
};

}  // namespace

std::uint64_t MidiSystemSign() {
    // JACK 2 keeps its server's socket in /dev/shm, named by server and user; JACK 1 a folder
    // per user and server.
    const std::string server = JackServerName();
    const std::string uid = std::to_string(geteuid());
    std::uint64_t sign = 0xCBF29CE484222325u;
    bool found = Mix(sign, "/dev/snd/seq");
    // Mix stands left of || so that it runs even when something was found already; otherwise a
    // JACK server started beside ALSA would not change the sign. Server "default" and user 1000
    // give /dev/shm/jack_default_1000_0 here and /dev/shm/jack-1000/default below.
    found = Mix(sign, "/dev/shm/jack_" + server + "_" + uid + "_0") || found;
    found = Mix(sign, "/dev/shm/jack-" + uid + "/" + server) || found;
    // Setting the lowest bit keeps a found sign from being 0, which means none: 0x40 becomes 0x41.
    return found ? sign | 1 : 0;
}

std::unique_ptr<MidiPort> OpenMidiModule(MidiPort::InputHandler onInput,
                                         MidiPort::NoticeHandler onNotice, std::string& why,
                                         const std::filesystem::path& module) {
    const ModuleLoad load = LoadPrivateModule(
        {ModuleName, MELVORA_MIDI_MODULE_ENTRY, MelvoraMidiModuleAbi, "MIDI-Modul", module});
    if (!load.table) {
        why =
            "MIDI nicht verf\xC3\xBC"
            "gbar (" +
            load.problem + ")";
        return nullptr;
    }
    const MelvoraMidiModule& table = *TableOf<MelvoraMidiModule>(load);
    const JackClientLock& lock = TheJackClientLock();
    table.shareClientLock(lock.lock, lock.unlock, lock.died, lock.user);
    auto port = std::make_unique<ModulePort>(table, std::move(onInput), std::move(onNotice));
    if (!port->OpenFirst(why)) return nullptr;
    return port;
}

}  // namespace melvora

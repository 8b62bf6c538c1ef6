// The ALSA sequencer through RtMidi. Kept thin: machines without sound devices (where the tests
// run) have no sequencer to try it on.
// Supports: the ports "Eingang" and "Ausgang" of the client "Melvora" (RtMidi makes one client per
// direction, both called "Melvora"), listing the other programs' and devices' ports, one chosen
// source and one chosen destination.
// Limits: no notices of ports coming and going (the feature looks for a missing port itself);
// a port counts as hardware by its client number; RtMidi's messages go to an error callback that
// drops them. System exclusive stays ignored (RtMidi's default): RtMidi's ALSA input then never
// waits for the end of one, so a message cut short cannot hold back what follows.
#include "midi/RtMidiPort.h"

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>

#include <sstream>

namespace melvora {
namespace {

void Quiet(RtMidiError::Type, const std::string&, void*) {}

// libasound's default handler prints every failure on standard error; the program says a missing
// sequencer in one line of its own.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool IsOwnPort(const std::string& name) {
    const std::string client = MidiPort::ClientName;
    const std::string in = MidiPort::InputName;
    const std::string out = MidiPort::OutputName;
    // "Melvora:Eingang 129:0", "Melvora:Ausgang 130:0".
    if (name.rfind(client, 0) != 0) return false;
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) return false;
    const std::string port = name.substr(colon + 1);
    return port.rfind(in, 0) == 0 || port.rfind(out, 0) == 0;
}

// RtMidi names ALSA ports "client:port client-number:port-number"; clients 16..127 belong to the
// kernel and drive devices.
bool IsHardware(const std::string& name) {
    const std::size_t space = name.rfind(' ');
    if (space == std::string::npos) return false;
    std::istringstream numbers(name.substr(space + 1));
    int client = -1;
    numbers >> client;
    return client >= 16 && client < 128;
}

template <typename Rt>
std::vector<MidiEndpoint> List(Rt& rt) {
    std::vector<MidiEndpoint> out;
    const unsigned count = rt.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = rt.getPortName(i);
        if (!name.empty() && !IsOwnPort(name)) out.push_back({name, IsHardware(name)});
    }
    return out;
}

// Closing a port drops the connection (and on JACK the port itself); the program's own port is
// opened again either way, so others can still connect to it.
template <typename Rt>
bool Connect(Rt& rt, const std::string& name, const char* ownName) {
    rt.closePort();
    if (!name.empty()) {
        const unsigned count = rt.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            if (rt.getPortName(i) != name) continue;
            rt.openPort(i, ownName);
            if (rt.isPortOpen()) return true;
            break;
        }
    }
    rt.closePort();
    rt.openVirtualPort(ownName);
    return name.empty();
}

class RtMidiPort final : public MidiPort {
public:
    ~RtMidiPort() override { Close(); }

    bool Open(InputHandler onInput, NoticeHandler) override {
        onInput_ = std::move(onInput);
        try {
            in_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, ClientName);
            in_->setErrorCallback(Quiet);
            // Before the port exists: what arrives earlier would wait in RtMidi's own queue,
            // which nothing reads.
            in_->setCallback(&RtMidiPort::OnInput, this);
            in_->openVirtualPort(InputName);
            out_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, ClientName);
            out_->setErrorCallback(Quiet);
            out_->openVirtualPort(OutputName);
        } catch (const RtMidiError&) {
            Close();
            return false;
        }
        return true;
    }

    void Close() override {
        in_.reset();
        out_.reset();
    }

    std::string SystemName() const override { return "ALSA"; }
    std::vector<MidiEndpoint> Sources() override { return in_ ? List(*in_) : NoPorts(); }
    std::vector<MidiEndpoint> Destinations() override { return out_ ? List(*out_) : NoPorts(); }

    bool ConnectSource(const std::string& name) override {
        source_.clear();
        if (!in_ || !Connect(*in_, name, InputName)) return false;
        source_ = name;
        return true;
    }
    bool ConnectDestination(const std::string& name) override {
        return out_ && Connect(*out_, name, OutputName);
    }

    bool TellsChanges() const override { return false; }

    // RtMidi tells nothing of connections made by others: only the program's own is known.
    std::vector<std::string> InputFeeds() override {
        if (source_.empty()) return {};
        return {source_};
    }

    void Send(const std::vector<std::uint8_t>& message) override {
        if (!out_ || message.empty()) return;
        out_->sendMessage(message.data(), message.size());
    }

private:
    static std::vector<MidiEndpoint> NoPorts() { return {}; }

    static void OnInput(double, std::vector<unsigned char>* message, void* self) {
        if (message && !message->empty())
            static_cast<RtMidiPort*>(self)->onInput_(message->data(), message->size());
    }

    InputHandler onInput_;
    std::string source_;
    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<RtMidiOut> out_;
};

}  // namespace

bool AlsaSequencerAnswers() {
    snd_lib_error_set_handler(QuietAlsa);
    snd_seq_t* sequencer = nullptr;
    const bool answers = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) == 0;
    if (answers) snd_seq_close(sequencer);
    snd_lib_error_set_handler(nullptr);
    return answers;
}

std::unique_ptr<MidiPort> MakeAlsaMidiPort() {
    return std::make_unique<RtMidiPort>();
}

}  // namespace melvora

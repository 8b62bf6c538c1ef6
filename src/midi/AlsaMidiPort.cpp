// The ALSA sequencer through RtMidi, kept as thin as possible because machines without sound
// devices (where the tests run) have no sequencer to try it on.
// Supports: the ports "Eingang" and "Ausgang" (ALSA gives each direction its own client, both
// named "Melvora"), listing the other programs' and devices' ports, one chosen source and one
// chosen destination. Limits: a port counts as hardware when its ALSA client number belongs to
// the kernel (16..127); RtMidi's messages go to an error callback that drops them.
#include "midi/AlsaMidiPort.h"

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>

#include <iostream>
#include <sstream>

namespace melvora {
namespace {

void Quiet(RtMidiError::Type, const std::string&, void*) {}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Keeps what the libraries print while constructing (before a callback can be set) off the
// terminal.
class Hush {
public:
    Hush() : saved_(std::cerr.rdbuf(nullptr)) { snd_lib_error_set_handler(QuietAlsa); }
    ~Hush() {
        snd_lib_error_set_handler(nullptr);
        std::cerr.rdbuf(saved_);
    }

private:
    std::streambuf* saved_;
};

bool IsOwnPort(const std::string& rtMidiName) {
    const std::string prefix = std::string(MidiPort::ClientName) + ":";
    return rtMidiName.rfind(prefix + MidiPort::InputName + " ", 0) == 0 ||
           rtMidiName.rfind(prefix + MidiPort::OutputName + " ", 0) == 0;
}

// RtMidi names ALSA ports "client:port number:number"; kernel clients drive devices.
bool IsHardware(const std::string& rtMidiName) {
    const std::size_t space = rtMidiName.rfind(' ');
    if (space == std::string::npos) return false;
    std::istringstream numbers(rtMidiName.substr(space + 1));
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

template <typename Rt>
bool Connect(Rt& rt, const std::string& name, const char* ownName) {
    rt.closePort();
    if (name.empty()) return true;
    const unsigned count = rt.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (rt.getPortName(i) != name) continue;
        rt.openPort(i, ownName);
        return rt.isPortOpen();
    }
    return false;
}

class AlsaMidiPort final : public MidiPort {
public:
    bool Open(InputHandler onInput) override {
        onInput_ = std::move(onInput);
        try {
            Hush hush;
            in_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, ClientName);
            out_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, ClientName);
        } catch (const RtMidiError&) {
            Close();
            return false;
        }
        in_->setErrorCallback(Quiet);
        out_->setErrorCallback(Quiet);
        in_->setCallback(&AlsaMidiPort::OnInput, this);
        in_->openVirtualPort(InputName);
        out_->openVirtualPort(OutputName);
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
        return in_ && Connect(*in_, name, InputName);
    }
    bool ConnectDestination(const std::string& name) override {
        return out_ && Connect(*out_, name, OutputName);
    }

    void Send(const std::vector<std::uint8_t>& message) override {
        if (!out_) return;
        std::vector<unsigned char> bytes(message.begin(), message.end());
        out_->sendMessage(&bytes);
    }

    ~AlsaMidiPort() override { Close(); }

private:
    static std::vector<MidiEndpoint> NoPorts() { return {}; }

    static void OnInput(double, std::vector<unsigned char>* message, void* self) {
        if (message && !message->empty())
            static_cast<AlsaMidiPort*>(self)->onInput_(message->data(), message->size());
    }

    InputHandler onInput_;
    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<RtMidiOut> out_;
};

}  // namespace

std::unique_ptr<MidiPort> MakeAlsaMidiPort() {
    return std::make_unique<AlsaMidiPort>();
}

}  // namespace melvora

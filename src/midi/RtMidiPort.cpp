// The MIDI systems of this machine through RtMidi: the ALSA sequencer, then a running JACK
// server. The ALSA path is kept thin: machines without sound devices (where the tests run) have
// no sequencer to try it on; the JACK path is the same code with another RtMidi API.
// Supports: the ports "Eingang" and "Ausgang" of the client "Melvora" (RtMidi makes one client per
// direction: ALSA lets both be called "Melvora", JACK names the second "Melvora-01"), listing the
// other programs' and devices' ports, one chosen source and one chosen destination.
// Limits: never starts a JACK server; a port counts as hardware by its name (an ALSA kernel client,
// JACK's "system" client or the ALSA bridge "a2j"); RtMidi's messages go to an error callback that
// drops them, and what the libraries print while the client opens is kept off the terminal.
#include "midi/RtMidiPort.h"

#include <fcntl.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace melvora {
namespace {

void Quiet(RtMidiError::Type, const std::string&, void*) {}

// libasound and libjack report a missing sequencer or server on standard error before RtMidi can
// be given its error callback; the program says it in one line of its own instead.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

RtMidi::Api ApiOf(MidiSystem system) {
    return system == MidiSystem::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

bool IsOwnPort(const std::string& name) {
    const std::string client = MidiPort::ClientName;
    const std::string in = MidiPort::InputName;
    const std::string out = MidiPort::OutputName;
    // ALSA: "Melvora:Eingang 129:0"; JACK: "Melvora:Eingang", "Melvora-01:Ausgang".
    if (name.rfind(client, 0) != 0) return false;
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) return false;
    const std::string port = name.substr(colon + 1);
    return port.rfind(in, 0) == 0 || port.rfind(out, 0) == 0;
}

// RtMidi names ALSA ports "client:port client-number:port-number"; clients 16..127 belong to the
// kernel and drive devices. JACK's physical ports live in its "system" client, or in "a2j" when
// the ALSA bridge carries them.
bool IsHardware(MidiSystem system, const std::string& name) {
    if (system == MidiSystem::Jack)
        return name.rfind("system:", 0) == 0 || name.rfind("a2j:", 0) == 0;
    const std::size_t space = name.rfind(' ');
    if (space == std::string::npos) return false;
    std::istringstream numbers(name.substr(space + 1));
    int client = -1;
    numbers >> client;
    return client >= 16 && client < 128;
}

template <typename Rt>
std::vector<MidiEndpoint> List(Rt& rt, MidiSystem system) {
    std::vector<MidiEndpoint> out;
    const unsigned count = rt.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = rt.getPortName(i);
        if (!name.empty() && !IsOwnPort(name)) out.push_back({name, IsHardware(system, name)});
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
    explicit RtMidiPort(MidiSystem system) : system_(system) {}
    ~RtMidiPort() override { Close(); }

    bool Open(InputHandler onInput) override {
        onInput_ = std::move(onInput);
        try {
            QuietStandardError quiet;
            in_ = std::make_unique<RtMidiIn>(ApiOf(system_), ClientName);
            in_->setErrorCallback(Quiet);
            // Before the port exists: what arrives earlier would wait in RtMidi's own queue,
            // which nothing reads.
            in_->setCallback(&RtMidiPort::OnInput, this);
            in_->openVirtualPort(InputName);
            out_ = std::make_unique<RtMidiOut>(ApiOf(system_), ClientName);
            out_->setErrorCallback(Quiet);
            // With no JACK server RtMidi only warns and makes no client; a server lists at
            // least the input port just opened among the destinations.
            if (system_ == MidiSystem::Jack && out_->getPortCount() == 0) {
                Close();
                return false;
            }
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

    std::string SystemName() const override {
        return system_ == MidiSystem::Alsa ? "ALSA" : "JACK";
    }
    std::vector<MidiEndpoint> Sources() override { return in_ ? List(*in_, system_) : NoPorts(); }
    std::vector<MidiEndpoint> Destinations() override {
        return out_ ? List(*out_, system_) : NoPorts();
    }

    bool ConnectSource(const std::string& name) override {
        return in_ && Connect(*in_, name, InputName);
    }
    bool ConnectDestination(const std::string& name) override {
        return out_ && Connect(*out_, name, OutputName);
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

    MidiSystem system_;
    InputHandler onInput_;
    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<RtMidiOut> out_;
};

}  // namespace

std::unique_ptr<MidiPort> MakeRtMidiPort(MidiSystem system) {
    return std::make_unique<RtMidiPort>(system);
}

}  // namespace melvora

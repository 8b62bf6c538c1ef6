// MIDI through a running JACK server, on libjack directly: RtMidi opens one JACK client per
// direction, which would show the output as "Melvora-01:Ausgang"; one client carries both ports.
// Supports: the client "Melvora" (JACK renames a second instance) with the MIDI ports "Eingang"
// and "Ausgang", listing the other clients' MIDI ports (JACK's physical flag marks hardware),
// one chosen source and one chosen destination. Limits: never starts a server
// (JackNoStartServer); input is handed on from JACK's process thread as it arrives; output goes
// out at the start of the next period; a server that goes away leaves the port silent.
#include "midi/JackMidiPort.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace melvora {
namespace {

void Quiet(const char*) {}

constexpr std::size_t OutgoingBytes = 8192;

class JackMidiPort final : public MidiPort {
public:
    ~JackMidiPort() override { Close(); }

    bool Open(InputHandler onInput) override {
        onInput_ = std::move(onInput);
        jack_set_error_function(Quiet);
        jack_set_info_function(Quiet);
        jack_status_t status{};
        client_ = jack_client_open(ClientName, JackNoStartServer, &status);
        if (!client_) return false;
        in_ = jack_port_register(client_, InputName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        out_ = jack_port_register(client_, OutputName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        outgoing_ = jack_ringbuffer_create(OutgoingBytes);
        if (!in_ || !out_ || !outgoing_ ||
            jack_set_process_callback(client_, &JackMidiPort::Process, this) != 0) {
            Close();
            return false;
        }
        jack_on_shutdown(client_, &JackMidiPort::ServerGone, this);
        if (jack_activate(client_) != 0) {
            Close();
            return false;
        }
        alive_ = true;
        return true;
    }

    void Close() override {
        if (client_) {
            if (alive_) Drain();
            jack_deactivate(client_);
            jack_client_close(client_);
            client_ = nullptr;
        }
        alive_ = false;
        if (outgoing_) jack_ringbuffer_free(outgoing_);
        outgoing_ = nullptr;
        in_ = out_ = nullptr;
    }

    std::string SystemName() const override { return "JACK"; }
    std::vector<MidiEndpoint> Sources() override { return List(JackPortIsOutput); }
    std::vector<MidiEndpoint> Destinations() override { return List(JackPortIsInput); }

    bool ConnectSource(const std::string& name) override {
        if (!alive_) return false;
        if (!source_.empty()) jack_disconnect(client_, source_.c_str(), jack_port_name(in_));
        source_.clear();
        if (name.empty()) return true;
        const int rc = jack_connect(client_, name.c_str(), jack_port_name(in_));
        if (rc != 0 && rc != EEXIST) return false;
        source_ = name;
        return true;
    }

    bool ConnectDestination(const std::string& name) override {
        if (!alive_) return false;
        if (!destination_.empty())
            jack_disconnect(client_, jack_port_name(out_), destination_.c_str());
        destination_.clear();
        if (name.empty()) return true;
        const int rc = jack_connect(client_, jack_port_name(out_), name.c_str());
        if (rc != 0 && rc != EEXIST) return false;
        destination_ = name;
        return true;
    }

    void Send(const std::vector<std::uint8_t>& message) override {
        if (!alive_ || message.empty() || message.size() > 255) return;
        if (jack_ringbuffer_write_space(outgoing_) < message.size() + 1) return;
        const char size = static_cast<char>(message.size());
        jack_ringbuffer_write(outgoing_, &size, 1);
        jack_ringbuffer_write(outgoing_, reinterpret_cast<const char*>(message.data()),
                              message.size());
    }

private:
    std::vector<MidiEndpoint> List(unsigned long direction) {
        std::vector<MidiEndpoint> out;
        if (!alive_) return out;
        const char** names = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, direction);
        for (const char** n = names; n && *n; ++n) {
            jack_port_t* port = jack_port_by_name(client_, *n);
            if (!port || jack_port_is_mine(client_, port)) continue;
            out.push_back({*n, (jack_port_flags(port) & JackPortIsPhysical) != 0});
        }
        if (names) jack_free(names);
        return out;
    }

    // Gives the process thread a few periods to send what is queued (the notes let go at exit).
    void Drain() {
        for (int i = 0; i < 100 && jack_ringbuffer_read_space(outgoing_) > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }

    static int Process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<JackMidiPort*>(arg);
        void* inBuffer = jack_port_get_buffer(self->in_, frames);
        const std::uint32_t count = jack_midi_get_event_count(inBuffer);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, inBuffer, i) == 0 && event.size > 0)
                self->onInput_(event.buffer, event.size);
        }
        void* outBuffer = jack_port_get_buffer(self->out_, frames);
        jack_midi_clear_buffer(outBuffer);
        char size = 0;
        std::uint8_t bytes[255];
        while (jack_ringbuffer_peek(self->outgoing_, &size, 1) == 1) {
            const auto length = static_cast<std::size_t>(static_cast<unsigned char>(size));
            if (jack_ringbuffer_read_space(self->outgoing_) < length + 1) break;
            if (jack_midi_max_event_size(outBuffer) < length) break;  // next period
            jack_ringbuffer_read_advance(self->outgoing_, 1);
            jack_ringbuffer_read(self->outgoing_, reinterpret_cast<char*>(bytes), length);
            jack_midi_event_write(outBuffer, 0, bytes, length);
        }
        return 0;
    }

    static void ServerGone(void* arg) { static_cast<JackMidiPort*>(arg)->alive_ = false; }

    InputHandler onInput_;
    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
    jack_ringbuffer_t* outgoing_ = nullptr;
    std::atomic<bool> alive_{false};
    std::string source_, destination_;
};

}  // namespace

std::unique_ptr<MidiPort> MakeJackMidiPort() {
    return std::make_unique<JackMidiPort>();
}

}  // namespace melvora

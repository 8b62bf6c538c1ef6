// The program's ports on a JACK server, through libjack itself. RtMidi's JACK input is not used:
// it takes a system exclusive message that does not end in F7 as continued by every later event
// and hands nothing on until an F7 comes (one bad sender deafens the input), it calls its
// callback inside JACK's process cycle, and it tells neither of ports coming and going nor of the
// server going away.
// Supports: one client "Melvora" with "Eingang" and "Ausgang"; every event's bytes handed on
// unchanged, in order, from a thread of its own (the process cycle only copies them into a ring
// buffer, each whole); notices of ports and connections; a server that goes away is looked for once
// a second and the ports come back with it; libjack's own messages are kept off the terminal.
// Limits: never starts a server; a port counts as hardware by JACK's physical flag or the ALSA
// bridge's client name "a2j".
#include "midi/JackMidiPort.h"

#include "midi/JackEventRing.h"

#include <dlfcn.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace melvora {
namespace {

void Quiet(const char*) {}

// Whether `handler` is libjack's own, which prints.
bool LibjackOwn(void (*handler)(const char*)) {
    Dl_info at{}, own{};
    return handler != nullptr && dladdr(reinterpret_cast<void*>(handler), &at) != 0 &&
           dladdr(reinterpret_cast<void*>(&jack_client_open), &own) != 0 &&
           at.dli_fbase == own.dli_fbase;
}

// libjack's handlers are plain globals that its client threads read (the synthesizer's among
// them, when sound plays through JACK): they are made quiet only while they are still libjack's
// own, before any client of the process runs, and are never written again.
void QuietJack() {
    if (LibjackOwn(jack_error_callback)) jack_set_error_function(Quiet);
    if (LibjackOwn(jack_info_callback)) jack_set_info_function(Quiet);
}

// Room for about 8000 note messages between two turns of the delivering thread.
constexpr std::size_t RingBytes = 1 << 16;
// How long closing waits for the last messages (the note-offs of the exit) to leave.
constexpr auto DrainTimeout = std::chrono::milliseconds(500);

std::vector<std::string> Names(const char** names) {
    std::vector<std::string> out;
    if (!names) return out;
    for (const char** n = names; *n; ++n) out.emplace_back(*n);
    jack_free(names);
    return out;
}

class JackMidiPort final : public MidiPort {
public:
    JackMidiPort() : inRing_(RingBytes) {
        outRing_ = jack_ringbuffer_create(RingBytes);
        sem_init(&wake_, 0, 0);
    }
    ~JackMidiPort() override {
        Close();
        jack_ringbuffer_free(outRing_);
        sem_destroy(&wake_);
    }

    bool Open(InputHandler onInput, NoticeHandler onNotice) override {
        if (client_) return true;
        onInput_ = std::move(onInput);
        onNotice_ = std::move(onNotice);
        // For the whole process: libjack prints every failure to reach a server.
        QuietJack();
        if (!Connect()) return false;
        stop_ = false;
        worker_ = std::thread([this] { Work(); });
        return true;
    }

    void Close() override {
        if (worker_.joinable()) {
            stop_ = true;
            sem_post(&wake_);
            worker_.join();
        }
        jack_client_t* client = Take();
        if (!client) return;
        if (!lost_) Drain();
        SharedLock::Hold closing(JackMidiClientLock());
        jack_deactivate(client);
        CloseClient(client, closing);
    }

    std::string SystemName() const override { return "JACK"; }

    std::vector<MidiEndpoint> Sources() override { return List(JackPortIsOutput); }
    std::vector<MidiEndpoint> Destinations() override { return List(JackPortIsInput); }

    bool ConnectSource(const std::string& name) override {
        std::lock_guard<std::mutex> hold(lock_);
        return Join(name, source_, true);
    }
    bool ConnectDestination(const std::string& name) override {
        std::lock_guard<std::mutex> hold(lock_);
        return Join(name, destination_, false);
    }

    bool TellsChanges() const override { return true; }

    std::vector<std::string> InputFeeds() override {
        std::lock_guard<std::mutex> hold(lock_);
        if (!client_) return {};
        return Names(jack_port_get_all_connections(client_, inPort_));
    }

    void Send(const std::vector<std::uint8_t>& message) override {
        std::lock_guard<std::mutex> hold(lock_);
        const auto size = static_cast<std::uint32_t>(message.size());
        if (!client_ || size == 0 || jack_ringbuffer_write_space(outRing_) < sizeof size + size)
            return;
        jack_ringbuffer_write(outRing_, reinterpret_cast<const char*>(&size), sizeof size);
        jack_ringbuffer_write(outRing_, reinterpret_cast<const char*>(message.data()), size);
    }

private:
    // A new client with both ports, active; false when no server answers.
    bool Connect() {
        SharedLock::Hold opening(JackMidiClientLock());
        if (!opening.MayOpen()) return false;
        jack_client_t* client = jack_client_open(ClientName, JackNoStartServer, nullptr);
        if (!client) return false;
        jack_port_t* in =
            jack_port_register(client, InputName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_port_t* out =
            jack_port_register(client, OutputName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (!in || !out) {
            CloseClient(client, opening);
            return false;
        }
        std::lock_guard<std::mutex> hold(lock_);
        jack_ringbuffer_reset(outRing_);  // nothing meant for a server that went away
        inPort_ = in;
        outPort_ = out;
        jack_set_process_callback(client, &JackMidiPort::Process, this);
        jack_on_info_shutdown(client, &JackMidiPort::Shutdown, this);
        jack_set_port_registration_callback(client, &JackMidiPort::PortRegistered, this);
        jack_set_port_connect_callback(client, &JackMidiPort::PortConnected, this);
        lost_ = false;
        if (jack_activate(client) != 0) {
            CloseClient(client, opening);
            return false;
        }
        client_ = client;
        ownName_ = std::string(jack_get_client_name(client)) + ":";
        source_.clear();
        destination_.clear();
        return true;
    }

    // Closes the client under `hold`, counting it as closed when its death was told.
    void CloseClient(jack_client_t* client, SharedLock::Hold& hold) {
        jack_client_close(client);
        if (toldDead_.exchange(false)) hold.Buried();
    }

    jack_client_t* Take() {
        std::lock_guard<std::mutex> hold(lock_);
        jack_client_t* client = client_;
        client_ = nullptr;
        return client;
    }

    // Waits until what was sent has gone out: the ring empty and two more process cycles.
    void Drain() {
        const auto deadline = std::chrono::steady_clock::now() + DrainTimeout;
        while (jack_ringbuffer_read_space(outRing_) > 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const unsigned start = cycles_;
        while (cycles_ - start < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::vector<MidiEndpoint> List(unsigned long direction) {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<MidiEndpoint> out;
        if (!client_) return out;
        for (const std::string& name :
             Names(jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, direction))) {
            if (name.rfind(ownName_, 0) == 0) continue;
            const jack_port_t* port = jack_port_by_name(client_, name.c_str());
            const bool physical = port && (jack_port_flags(port) & JackPortIsPhysical);
            out.push_back({name, physical || name.rfind("a2j:", 0) == 0});
        }
        return out;
    }

    // Replaces the program's connection `current` by one to `name`; under the lock.
    bool Join(const std::string& name, std::string& current, bool toInput) {
        if (!client_) return false;
        const std::string own = jack_port_name(toInput ? inPort_ : outPort_);
        if (!current.empty()) {
            if (toInput)
                jack_disconnect(client_, current.c_str(), own.c_str());
            else
                jack_disconnect(client_, own.c_str(), current.c_str());
            current.clear();
        }
        if (name.empty()) return true;
        const int result = toInput ? jack_connect(client_, name.c_str(), own.c_str())
                                   : jack_connect(client_, own.c_str(), name.c_str());
        if (result != 0 && result != EEXIST) return false;
        current = name;
        return true;
    }

    static int Process(jack_nframes_t frames, void* self) {
        static_cast<JackMidiPort*>(self)->Cycle(frames);
        return 0;
    }

    void Cycle(jack_nframes_t frames) {
        void* in = jack_port_get_buffer(inPort_, frames);
        const std::uint32_t count = jack_midi_get_event_count(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, in, i) == 0 && event.size > 0)
                inRing_.Put(event.buffer, event.size);  // dropped when the reader is far behind
        }
        if (count > 0 || pending_) sem_post(&wake_);

        void* out = jack_port_get_buffer(outPort_, frames);
        jack_midi_clear_buffer(out);
        std::uint32_t size = 0;
        while (jack_ringbuffer_peek(outRing_, reinterpret_cast<char*>(&size), sizeof size) ==
                   sizeof size &&
               jack_ringbuffer_read_space(outRing_) >= sizeof size + size) {
            jack_ringbuffer_read_advance(outRing_, sizeof size);
            jack_midi_data_t* room = jack_midi_event_reserve(out, 0, size);
            if (room)
                jack_ringbuffer_read(outRing_, reinterpret_cast<char*>(room), size);
            else
                jack_ringbuffer_read_advance(outRing_, size);
        }
        ++cycles_;
    }

    static void Shutdown(jack_status_t, const char*, void* self) {
        auto* port = static_cast<JackMidiPort*>(self);
        port->lost_ = true;
        if (!port->toldDead_.exchange(true)) JackMidiClientLock().Died();
        sem_post(&port->wake_);
    }
    static void PortRegistered(jack_port_id_t, int, void* self) { Changed(self); }
    static void PortConnected(jack_port_id_t, jack_port_id_t, int, void* self) { Changed(self); }
    static void Changed(void* self) {
        auto* port = static_cast<JackMidiPort*>(self);
        port->changedAt_ = port->cycles_.load();
        ++port->changes_;
        port->pending_ = true;
        sem_post(&port->wake_);
    }

    // The delivering thread: input and notices in order, and the server looked for while gone.
    void Work() {
        while (!stop_) {
            sem_wait(&wake_);
            Deliver();
            if (!lost_) TellChanges();
            if (lost_ && !stop_) LookForServer();
        }
    }

    // libjack's lists of ports and connections follow a change only once the server's graph has
    // taken it, in a period after the notice: a port that is going is still listed at first.
    // So changes are told two periods after the last one (the cycle wakes us meanwhile).
    void TellChanges() {
        pending_ = false;
        const unsigned changes = changes_;
        if (changes == told_) return;
        if (cycles_ - changedAt_ < 2) {
            pending_ = true;
            return;
        }
        told_ = changes;
        onNotice_(Notice::PortsChanged);
    }

    void Deliver() {
        while (inRing_.Take(delivered_)) onInput_(delivered_.data(), delivered_.size());
    }

    void LookForServer() {
        if (jack_client_t* dead = Take()) {
            SharedLock::Hold closing(JackMidiClientLock());
            CloseClient(dead, closing);
        }
        onNotice_(Notice::ServerLost);
        while (!stop_) {
            timespec until{};
            clock_gettime(CLOCK_REALTIME, &until);
            until.tv_sec += 1;
            while (sem_timedwait(&wake_, &until) != 0 && errno == EINTR) {
            }
            if (stop_) return;
            if (Connect()) {
                told_ = changes_;  // the new server's ports are read anew at its notice
                pending_ = false;
                onNotice_(Notice::ServerBack);
                return;
            }
        }
    }

    std::mutex lock_;  // the client and the program's connections, for the main thread and ours
    jack_client_t* client_ = nullptr;
    jack_port_t* inPort_ = nullptr;
    jack_port_t* outPort_ = nullptr;
    std::string ownName_;                  // "Melvora:"
    std::string source_, destination_;     // connected by the program
    JackEventRing inRing_;                 // from the process cycle to the delivering thread
    std::vector<std::uint8_t> delivered_;  // the delivering thread's
    jack_ringbuffer_t* outRing_ = nullptr;
    sem_t wake_;
    std::atomic<bool> stop_{false}, lost_{false};
    std::atomic<bool> toldDead_{false};  // the client's death told to the shared lock
    std::atomic<unsigned> cycles_{0};
    // Changes of ports and connections: how many came, in which period the last, whether one
    // waits to be told (for the cycle); how many were told (the delivering thread's).
    std::atomic<unsigned> changes_{0}, changedAt_{0};
    std::atomic<bool> pending_{false};
    unsigned told_ = 0;
    InputHandler onInput_;
    NoticeHandler onNotice_;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<MidiPort> MakeJackMidiPort() {
    return std::make_unique<JackMidiPort>();
}

SharedLock& JackMidiClientLock() {
    static SharedLock lock;
    return lock;
}

}  // namespace melvora

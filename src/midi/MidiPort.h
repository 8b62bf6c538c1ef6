#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiOutputPort.h"

namespace melvora {

// A port of another program or device, as the MIDI system names it.
struct MidiEndpoint {
    std::string name;
    bool hardware = false;  // a device rather than a program
};

// The program's own place in the MIDI system: one client "Melvora" with an input port "Eingang"
// and an output port "Ausgang" that others may connect to, and at most one chosen source and
// one chosen destination connected by the program itself.
class MidiPort : public MidiOutputPort {
public:
    static constexpr const char* ClientName = "Melvora";
    static constexpr const char* InputName = "Eingang";
    static constexpr const char* OutputName = "Ausgang";

    // Called on the MIDI library's own thread with the bytes of one or more messages; it must
    // only hand them on (a thread-safe post), never touch program state.
    using InputHandler = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

    // What the MIDI system tells of itself, on one of its own threads, under the same rule.
    enum class Notice : std::uint8_t {
        PortsChanged = 1,  // a port or a connection came or went
        ServerLost,        // the system went away; the program's ports went with it
        ServerBack,        // it came back and the program's ports are there again
    };
    using NoticeHandler = std::function<void(Notice)>;

    // Creates the client and its two ports; false when the MIDI system is not there. A system
    // that cannot tell of changes never calls onNotice.
    virtual bool Open(InputHandler onInput, NoticeHandler onNotice) = 0;
    virtual void Close() = 0;

    // "ALSA" or "JACK".
    virtual std::string SystemName() const = 0;

    // Read afresh on every call; the program's own ports are left out.
    virtual std::vector<MidiEndpoint> Sources() = 0;
    virtual std::vector<MidiEndpoint> Destinations() = 0;

    // Connects the program's input to the named source (replacing the earlier one); an empty
    // name only disconnects. False when the name is not there or the connection fails; the
    // earlier connection is gone either way.
    virtual bool ConnectSource(const std::string& name) = 0;
    virtual bool ConnectDestination(const std::string& name) = 0;

    // Whether onNotice tells of ports and connections coming and going.
    virtual bool TellsChanges() const = 0;

    // The ports that feed the program's input now, whoever connected them.
    virtual std::vector<std::string> InputFeeds() = 0;
};

// The MIDI system of this machine: the ALSA sequencer if it answers, else a running JACK server
// (never started by the program). Nothing when neither is there; `why` then says so in one
// line (UTF-8, for the terminal). Nothing the libraries would print reaches the terminal.
std::unique_ptr<MidiPort> OpenSystemMidi(MidiPort::InputHandler onInput,
                                         MidiPort::NoticeHandler onNotice, std::string& why);

}  // namespace melvora

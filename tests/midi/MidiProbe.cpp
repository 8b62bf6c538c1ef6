// Drives the real MIDI system from a test script: reads commands on standard input, answers on
// standard output, and prints every MIDI message that arrives as "in" and its bytes in hex.
//   sources | destinations         one "port <name>\t<hardware 0/1>" line each, then "end"
//   connect-source <name>          "ok" or "failed" (an empty name disconnects)
//   connect-destination <name>     "ok" or "failed"
//   send <hex bytes>               "ok"
//   feeds                          one "port <name>\t0" line for each port feeding the input, "end"
//   quit
// Notices of the MIDI system come as "notice <number>" (1 ports changed, 2 server lost, 3 back);
// the first, as the program reads the ports on it, with the sources listed at once after it,
// each after a tab.
// Without a MIDI system it prints "unavailable" and the reason on standard error, and exits 3.
// With the argument "sign" it only prints what the machine shows of a MIDI system (the program's
// cheap look, no library) as a number, 0 for nothing, and exits.
#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "midi/MidiModule.h"
#include "midi/MidiPort.h"

namespace {

std::mutex outputLock;

void Say(const std::string& line) {
    std::lock_guard<std::mutex> hold(outputLock);
    std::cout << line << std::endl;
}

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string out = "in";
    char b[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(b, sizeof b, " %02x", bytes[i]);
        out += b;
    }
    return out;
}

void List(const std::vector<melvora::MidiEndpoint>& ports) {
    for (const auto& p : ports) Say("port " + p.name + "\t" + (p.hardware ? "1" : "0"));
    Say("end");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "sign") {
        std::cout << melvora::MidiSystemSign() << std::endl;
        return 0;
    }
    std::string why;
    std::atomic<melvora::MidiPort*> told{nullptr};  // once open: notices before carry no list
    auto port = melvora::OpenSystemMidi(
        [](const std::uint8_t* bytes, std::size_t count) { Say(Hex(bytes, count)); },
        [&told](melvora::MidiPort::Notice notice) {
            std::string line = "notice " + std::to_string(static_cast<int>(notice));
            melvora::MidiPort* open = told;
            if (notice == melvora::MidiPort::Notice::PortsChanged && open)
                for (const auto& p : open->Sources()) line += "\t" + p.name;
            Say(line);
        },
        why);
    if (!port) {
        std::cerr << why << std::endl;
        Say("unavailable");
        return 3;
    }
    told = port.get();
    Say("open " + port->SystemName());
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (command == "sources") {
            List(port->Sources());
        } else if (command == "destinations") {
            List(port->Destinations());
        } else if (command == "feeds") {
            std::vector<melvora::MidiEndpoint> feeds;
            for (const std::string& name : port->InputFeeds()) feeds.push_back({name, false});
            List(feeds);
        } else if (command == "connect-source") {
            Say(port->ConnectSource(rest) ? "ok" : "failed");
        } else if (command == "connect-destination") {
            Say(port->ConnectDestination(rest) ? "ok" : "failed");
        } else if (command == "send") {
            std::istringstream in(rest);
            std::vector<std::uint8_t> message;
            unsigned value = 0;
            while (in >> std::hex >> value) message.push_back(static_cast<std::uint8_t>(value));
            port->Send(message);
            Say("ok");
        } else if (command == "quit") {
            break;
        }
    }
    port->Close();
    return 0;
}

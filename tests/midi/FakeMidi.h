#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiPort.h"
#include "midi/MidiTimer.h"

namespace melvora {

// A timer the test runs out by hand, on a clock the test moves on.
class FakeTimer final : public MidiTimer {
public:
    std::int64_t Now() const override { return now; }
    void Start(int milliseconds) override {
        running = true;
        deadline = now + milliseconds;
        lastMilliseconds = milliseconds;
        ++starts;
    }
    void Stop() override { running = false; }

    std::int64_t now = 0;
    std::int64_t deadline = 0;  // when a running timer runs out
    bool running = false;
    int lastMilliseconds = 0;
    int starts = 0;
};

// A MIDI system in memory: the test lists ports, sees connections and what was sent, and plays
// input as if it came from the library's thread.
class FakeMidiPort final : public MidiPort {
public:
    bool Open(InputHandler onInput, NoticeHandler onNotice) override {
        if (!available) return false;
        handler = std::move(onInput);
        noticeHandler = std::move(onNotice);
        open = true;
        return true;
    }
    void Close() override { open = false; }
    std::string SystemName() const override { return "JACK"; }
    std::vector<MidiEndpoint> Sources() override { return sources; }
    std::vector<MidiEndpoint> Destinations() override { return destinations; }
    bool ConnectSource(const std::string& name) override {
        if (!name.empty()) ++sourceConnects;
        return Choose(sources, name, connectedSource);
    }
    bool ConnectDestination(const std::string& name) override {
        return Choose(destinations, name, connectedDestination);
    }
    bool TellsChanges() const override { return tellsChanges; }
    std::vector<std::string> InputFeeds() override {
        std::vector<std::string> feeds;
        if (!connectedSource.empty()) feeds.push_back(connectedSource);
        feeds.insert(feeds.end(), outsideFeeds.begin(), outsideFeeds.end());
        return feeds;
    }
    void Send(const std::vector<std::uint8_t>& message) override { sent.push_back(message); }

    void Play(const std::vector<std::uint8_t>& bytes) {
        if (handler) handler(bytes.data(), bytes.size());
    }
    void Tell(Notice notice) {
        if (noticeHandler) noticeHandler(notice);
    }
    // A source port that goes away: the MIDI system drops its connection with it.
    void RemoveSource(const std::string& name) {
        std::erase_if(sources, [&](const MidiEndpoint& p) { return p.name == name; });
        if (connectedSource == name) connectedSource.clear();
    }

    bool available = true;
    bool tellsChanges = true;
    bool open = false;
    InputHandler handler;
    NoticeHandler noticeHandler;
    std::vector<MidiEndpoint> sources, destinations;
    std::string connectedSource, connectedDestination;
    std::vector<std::string> outsideFeeds;  // connected to the input by other programs
    int sourceConnects = 0;                 // calls of ConnectSource with a name
    std::vector<std::vector<std::uint8_t>> sent;

private:
    static bool Choose(const std::vector<MidiEndpoint>& ports, const std::string& name,
                       std::string& connected) {
        connected.clear();
        if (name.empty()) return true;
        for (const MidiEndpoint& p : ports)
            if (p.name == name) connected = name;
        return !connected.empty();
    }
};

}  // namespace melvora

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Feature.h"
#include "midi/MidiChoice.h"
#include "midi/MidiInput.h"
#include "midi/MidiPort.h"
#include "midi/MidiSender.h"
#include "midi/MidiTimer.h"

namespace melvora {

class Toolkit;

// What the MIDI feature takes from outside, so that tests can give it fakes.
struct MidiServices {
    // Opens the MIDI system; nothing (and why, in one line) when there is none.
    std::function<std::unique_ptr<MidiPort>(MidiPort::InputHandler, MidiPort::NoticeHandler,
                                            std::string& why)>
        open;
    // 0 when there is surely no MIDI system, so that nothing need be tried; else a value that
    // changes when a system appears anew (see MidiSystemSign).
    std::function<std::uint64_t()> systemSign;
    MidiDialog* dialog = nullptr;
    MidiSettings* settings = nullptr;
    // Takes the one line for standard error.
    std::function<void(const std::string&)> warn;
    // Milliseconds on a steady clock (for tests); the system's steady clock when empty.
    std::function<std::int64_t()> clock;
};

// The player's keyboard over MIDI: the status text and the "MIDI…" button in the panel; chords
// played are recognised and selected as if clicked; chords chosen on screen are sent as their
// one-finger keys when the user asks for it. MIDI is opened only after start-up, from a timer.
// The chosen ports are connected again whenever they come back, and so is the MIDI system. With
// MIDI in use (a choice remembered or made) and no system there, the machine is looked at once a
// second, without loading anything, until one appears; with nothing chosen nothing is looked for.
class MidiFeature final : public Feature {
public:
    static constexpr int OpenTimerId = 3101;
    static constexpr int SettleTimerId = 3102;
    static constexpr int ReleaseTimerId = 3103;
    // While a chosen port is missing, it is looked for this often (a system that tells of
    // changes brings it back sooner).
    static constexpr int LookTimerId = 3104;
    static constexpr int LookMilliseconds = 1000;
    // The control of the MidiInputEvents that carry a MidiPort::Notice (one byte).
    static constexpr int NoticeEventId = 3105;
    // While MIDI is in use and no system is open, this timer looks at the machine for one
    // every LookMilliseconds.
    static constexpr int SystemTimerId = 3106;
    // A system that shows but does not answer is tried this often, then again only once it
    // shows anew (a socket a dead server left behind answers never).
    static constexpr int TriesPerSign = 2;
    // A chord played in is said once no other came for this long: of a burst, the last.
    static constexpr int SpeakTimerId = 3107;
    static constexpr int SpeakMilliseconds = 250;

    explicit MidiFeature(MidiServices services);
    ~MidiFeature() override;

    void Start(FeatureHost& host) override;
    bool TakeEvent(FeatureHost& host, const FeatureEvent& event) override;
    void ChordChosen(FeatureHost& host, ChordView chord, ChordOrigin origin) override;
    void ShutDown(FeatureHost& host) override;

    const MidiChoice& Choice() const { return choice_; }

private:
    class Timer final : public MidiTimer {
    public:
        explicit Timer(int id) : id_(id) {}
        void Start(int milliseconds) override;
        void Stop() override;
        std::int64_t Now() const override;
        Toolkit* toolkit = nullptr;
        std::function<std::int64_t()> clock;

    private:
        int id_;
    };

    // What the sender plays goes to the port, and its echo is expected on the input.
    class EchoedOutput final : public MidiOutputPort {
    public:
        explicit EchoedOutput(MidiFeature& feature) : feature_(feature) {}
        void Send(const std::vector<std::uint8_t>& message) override;

    private:
        MidiFeature& feature_;
    };

    // A status text (UTF-8) whose `part`, a port name or a list of notes, may be cut short so
    // that the whole fits the field; a list is cut between its items.
    struct StatusText {
        std::string before, part, after;
        bool list = false;
        std::string Whole() const { return before + part + after; }
    };

    bool Open(FeatureHost& host, bool onRequest);
    void NotOpened(FeatureHost& host, bool tried, const std::string& why);
    void TakeRemembered();
    void LookForSystem(FeatureHost& host);
    std::uint64_t Sign() const;
    void Apply(FeatureHost& host, const MidiChoice& choice);
    void Reconcile(FeatureHost& host, bool show = false);
    void TakeNotice(FeatureHost& host, MidiPort::Notice notice);
    void Recognise(FeatureHost& host);
    StatusText ConnectionText() const;
    void ShowConnection(FeatureHost& host);
    static void ReleaseAtExit();
    void SetStatus(FeatureHost& host, const StatusText& text, bool connection = false);
    void AskUser(FeatureHost& host);
    // What a screen reader is to say of the keys just played, once they rest (SpeakTimerId).
    void Speak(FeatureHost& host, std::string latin1);

    MidiServices services_;
    Timer settleTimer_{SettleTimerId};
    Timer releaseTimer_{ReleaseTimerId};
    MidiInput input_{settleTimer_};
    std::unique_ptr<MidiPort> port_;
    EchoedOutput output_{*this};
    std::unique_ptr<MidiSender> sender_;
    MidiChoice choice_;
    // Whether the chosen ports were there when last looked: one that appears is connected.
    bool sourceSeen_ = false, destinationSeen_ = false;
    bool sourceThere_ = false;
    bool destinationThere_ = true;      // or none chosen
    std::string source_, destination_;  // what the program itself connected
    std::vector<std::string> feeds_;    // what feeds the input, as last looked
    std::string shownConnection_;       // the connection as the status last said it
    std::string notKept_;               // Latin-1, below the status: a choice not kept
    bool serverLost_ = false;
    bool warned_ = false;
    // MIDI is in use: a choice was remembered from an earlier run or made in this one.
    bool wanted_ = false;
    std::uint64_t failedSign_ = 0;  // the system's sign when opening it last failed
    int failures_ = 0;              // how often it failed with that sign
    std::string toSpeak_;           // Latin-1; said when the speak timer runs out
};

}  // namespace melvora

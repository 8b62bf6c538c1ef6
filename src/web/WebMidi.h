#pragma once

#include <memory>
#include <optional>
#include <string>

#include "midi/MidiChoice.h"
#include "midi/MidiPort.h"

namespace melvora::web {

// A MIDI choice as one text: source, destination, input channel, output channel and the tick,
// each on a line of its own; nothing for a text that is no such choice.
std::string ChoiceText(const MidiChoice& choice);
std::optional<MidiChoice> ChoiceFromText(const std::string& text);

// The browser's Web MIDI: the ports it shows once the user allowed MIDI, the one chosen input
// (its messages come through Deliver) and output. The page tells of no port coming or going: the
// feature looks for a chosen port itself. Only the chosen input feeds the program's.
class WebMidiPort final : public MidiPort {
public:
    bool Open(InputHandler onInput, NoticeHandler onNotice) override;
    void Close() override;
    std::string SystemName() const override { return "Web MIDI"; }
    std::vector<MidiEndpoint> Sources() override;
    std::vector<MidiEndpoint> Destinations() override;
    bool ConnectSource(const std::string& name) override;
    bool ConnectDestination(const std::string& name) override;
    void Send(const std::vector<std::uint8_t>& message) override;
    bool TellsChanges() const override { return false; }
    std::vector<std::string> InputFeeds() override;

    // Bytes from the connected input.
    void Deliver(const std::uint8_t* bytes, std::size_t count);

private:
    InputHandler onInput_;
    std::string source_;  // the input connected
};

// The MIDI dialog is a page dialog that does not block: Ask opens it and answers nothing; the
// user's answer comes back through Answer, which presses "MIDI…" again, and that Ask returns it.
class WebMidiDialog final : public MidiDialog {
public:
    std::optional<MidiChoice> Ask(const std::vector<MidiEndpoint>& sources,
                                  const std::vector<MidiEndpoint>& destinations,
                                  const MidiChoice& current, bool available) override;
    void Answer(const MidiChoice& choice) { answer_ = choice; }

private:
    std::optional<MidiChoice> answer_;
};

// The choice in the browser's local storage.
class WebMidiSettings final : public MidiSettings {
public:
    std::optional<MidiChoice> Load() override;
    std::string Save(const MidiChoice& choice) override;
};

// The port when the browser has Web MIDI; else nothing, and `why` says so.
std::unique_ptr<MidiPort> OpenWebMidi(MidiPort::InputHandler onInput,
                                      MidiPort::NoticeHandler onNotice, std::string& why);
WebMidiPort* OpenedWebMidi();

}  // namespace melvora::web

#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "midi/MidiChoice.h"
#include "midi/MidiDialogLists.h"
#include "midi/MidiPort.h"

namespace melvora::web {

// A MIDI choice as one text: source, destination, input channel, output channel, the tick and
// the split note, each on a line of its own (a text from before the split note, without its
// line, counts as "ganze Tastatur"); nothing for a text that is no such choice.
std::string ChoiceText(const MidiChoice& choice);
std::optional<MidiChoice> ChoiceFromText(const std::string& text);

// The browser's Web MIDI: the ports it shows once the user allowed MIDI, the one chosen input
// (its messages come through Deliver) and output. The page tells of every port coming or going
// (Changed). Only the chosen input feeds the program's. A port whose send failed (the browser
// throws for one unplugged) counts as gone until the browser tells of a change.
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
    bool TellsChanges() const override { return true; }
    std::vector<std::string> InputFeeds() override;

    // Bytes from the connected input.
    void Deliver(const std::uint8_t* bytes, std::size_t count);
    // The browser told of a port that came, went or changed, or gave access to its ports.
    void Changed();

private:
    InputHandler onInput_;
    NoticeHandler onNotice_;
    std::string source_;       // the input connected
    std::string destination_;  // the output connected
    std::string failed_;       // the output whose send failed since the last change
};

// The MIDI dialog is a page dialog that does not block: Ask opens it (after the browser's own
// question, the first time) and answers nothing; the user's answer comes back through Answer,
// which presses "MIDI…" again, and that Ask returns it. Its lists are the desktop's.
class WebMidiDialog final : public MidiDialog {
public:
    std::optional<MidiChoice> Ask(const std::vector<MidiEndpoint>& sources,
                                  const std::vector<MidiEndpoint>& destinations,
                                  const MidiChoice& current, bool available) override;
    // The item picked in each row (in the rows' order) and the tick, as the page gives them.
    void Answer(const std::array<int, MidiDialogRows>& picked, bool sendKeys);

private:
    MidiDialogLists lists_;  // as last shown
    std::optional<MidiChoice> answer_;
};

// The dialog's rows for the page: a line per row, its label (without the shortcut mark), name,
// chosen item and items separated by tabs.
std::string ListsText(const MidiDialogLists& lists);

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

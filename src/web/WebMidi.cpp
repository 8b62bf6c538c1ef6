#include "web/WebMidi.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "midi/HeldNotes.h"
#include "web/FeatureCalls.h"

namespace melvora::web {
namespace {

// Borrowed, not owned: the port belongs to whoever holds the pointer OpenWebMidi returned.
WebMidiPort* opened = nullptr;

// The lines of `text`, each ended by a line feed (a last line without one counts too).
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        // On the last line `end` may be npos, and npos + 1 would wrap to 0: nothing would be
        // removed and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<MidiEndpoint> Ports(int outputs) {
    std::vector<MidiEndpoint> ports;
    // The text is ours to free, and null counts as no ports. Lines copies the names out before
    // that.
    char* names = mv_midi_ports(outputs);
    // Web MIDI tells devices and programs apart nowhere; every port counts as a device.
    for (std::string& name : Lines(names ? names : "")) ports.push_back({std::move(name), true});
    std::free(names);
    return ports;
}

}  // namespace

std::string ChoiceText(const MidiChoice& choice) {
    return choice.source + "\n" + choice.destination + "\n" + std::to_string(choice.inputChannel) +
           "\n" + std::to_string(choice.outputChannel) + "\n" + (choice.sendKeys ? "1" : "0") +
           "\n" + std::to_string(choice.splitNote) + "\n";
}

std::optional<MidiChoice> ChoiceFromText(const std::string& text) {
    std::vector<std::string> lines = Lines(text);
    // A port name may be empty ("keine"); an empty source gives an empty first line.
    if (lines.size() != 5 && lines.size() != 6) return std::nullopt;
    MidiChoice choice;
    choice.source = lines[0];
    choice.destination = lines[1];
    choice.inputChannel = std::atoi(lines[2].c_str());
    choice.outputChannel = std::atoi(lines[3].c_str());
    choice.sendKeys = lines[4] == "1";
    if (lines.size() == 6) choice.splitNote = std::atoi(lines[5].c_str());
    if (choice.inputChannel < HeldNotes::AllButDrums || choice.inputChannel > 16 ||
        choice.outputChannel < 1 || choice.outputChannel > 16 || choice.splitNote < 0 ||
        choice.splitNote > 127)
        return std::nullopt;
    return choice;
}

bool WebMidiPort::Open(InputHandler onInput, NoticeHandler onNotice) {
    onInput_ = std::move(onInput);
    onNotice_ = std::move(onNotice);
    opened = this;
    // Ports chosen on an earlier visit are connected again where the browser gives access
    // without asking (the user allowed it before); else once "MIDI…" asks.
    const std::optional<MidiChoice> remembered = WebMidiSettings().Load();
    if (remembered && (!remembered->source.empty() || !remembered->destination.empty()))
        mv_midi_allow(1);
    return true;
}

void WebMidiPort::Changed() {
    failed_.clear();
    if (onNotice_) onNotice_(Notice::PortsChanged);
}

void WebMidiPort::Close() {
    mv_midi_connect(0, "");
    mv_midi_connect(1, "");
    source_.clear();
    destination_.clear();
    if (opened == this) opened = nullptr;
}

std::vector<MidiEndpoint> WebMidiPort::Sources() {
    return Ports(0);
}

std::vector<MidiEndpoint> WebMidiPort::Destinations() {
    std::vector<MidiEndpoint> ports = Ports(1);
    std::erase_if(ports, [this](const MidiEndpoint& p) { return p.name == failed_; });
    return ports;
}

bool WebMidiPort::ConnectSource(const std::string& name) {
    const bool connected = mv_midi_connect(0, name.c_str()) != 0;
    // A failed connection also drops the earlier name, so InputFeeds then names nothing.
    source_ = connected ? name : std::string();
    return connected;
}

// The input connected feeds the program's only while the browser shows it.
std::vector<std::string> WebMidiPort::InputFeeds() {
    if (source_.empty()) return {};
    const std::vector<MidiEndpoint> sources = Sources();
    const bool there = std::any_of(sources.begin(), sources.end(),
                                   [this](const MidiEndpoint& p) { return p.name == source_; });
    if (!there) return {};
    return {source_};
}

bool WebMidiPort::ConnectDestination(const std::string& name) {
    failed_.clear();
    const bool connected = mv_midi_connect(1, name.c_str()) != 0;
    destination_ = connected ? name : std::string();
    return connected;
}

// A send the browser refused (the keyboard unplugged): the output counts as gone, and the
// feature hears of it once, as of a port that went.
void WebMidiPort::Send(const std::vector<std::uint8_t>& message) {
    if (mv_midi_send(message.data(), static_cast<int>(message.size())) != 0) return;
    if (!failed_.empty() || destination_.empty()) return;
    failed_ = destination_;
    if (onNotice_) onNotice_(Notice::PortsChanged);
}

void WebMidiPort::Deliver(const std::uint8_t* bytes, std::size_t count) {
    if (onInput_) onInput_(bytes, count);
}

std::optional<MidiChoice> WebMidiDialog::Ask(const std::vector<MidiEndpoint>& sources,
                                             const std::vector<MidiEndpoint>& destinations,
                                             const MidiChoice& current, bool available) {
    if (answer_) return std::exchange(answer_, std::nullopt);
    if (!available) {
        mv_midi_message(
            "Dieser Browser hat kein Web MIDI: Melvora kann hier kein Keyboard erreichen.");
    } else if (!mv_midi_allowed()) {
        // The browser asks the user; once allowed, the page presses "MIDI…" again.
        mv_midi_allow(0);
    } else {
        lists_ = MakeMidiDialogLists(sources, destinations, current);
        mv_midi_dialog(MidiDialogTitle, ListsText(lists_).c_str(), SendKeysName,
                       current.sendKeys ? 1 : 0);
    }
    return std::nullopt;
}

void WebMidiDialog::Answer(const std::array<int, MidiDialogRows>& picked, bool sendKeys) {
    answer_ = ChoiceFromLists(lists_, picked, sendKeys);
}

std::string ListsText(const MidiDialogLists& lists) {
    // Tabs and line feeds in a port's name would break the rows: they show as blanks.
    const auto cell = [](std::string text) {
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
        return text;
    };
    std::string text;
    for (const MidiDialogList& list : lists) {
        std::string label = list.label;
        std::erase(label, '&');
        text += cell(label) + '\t' + cell(list.name) + '\t' + std::to_string(list.chosen);
        for (const MidiDialogItem& item : list.items) text += '\t' + cell(item.text);
        text += '\n';
    }
    return text;
}

std::optional<MidiChoice> WebMidiSettings::Load() {
    char* text = mv_setting("melvora.midi");
    std::optional<MidiChoice> choice = text ? ChoiceFromText(text) : std::nullopt;
    std::free(text);
    return choice;
}

std::string WebMidiSettings::Save(const MidiChoice& choice) {
    mv_remember("melvora.midi", ChoiceText(choice).c_str());
    return {};  // the page's storage says nothing of a failure
}

std::unique_ptr<MidiPort> OpenWebMidi(MidiPort::InputHandler onInput,
                                      MidiPort::NoticeHandler onNotice, std::string& why) {
    if (!mv_midi_possible()) {
        why = "dieser Browser hat kein Web MIDI";
        return nullptr;
    }
    auto port = std::make_unique<WebMidiPort>();
    port->Open(std::move(onInput), std::move(onNotice));
    return port;
}

WebMidiPort* OpenedWebMidi() {
    return opened;
}

}  // namespace melvora::web

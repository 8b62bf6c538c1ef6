#include "web/WebMidi.h"

#include <cstdlib>
#include <string_view>

#include "web/FeatureCalls.h"

namespace melvora::web {
namespace {

WebMidiPort* opened = nullptr;

// The lines of `text`, each ended by a line feed (a last line without one counts too).
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<MidiEndpoint> Ports(int outputs) {
    std::vector<MidiEndpoint> ports;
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
           "\n";
}

std::optional<MidiChoice> ChoiceFromText(const std::string& text) {
    std::vector<std::string> lines = Lines(text);
    // A port name may be empty ("keine"); an empty source gives an empty first line.
    if (lines.size() != 5) return std::nullopt;
    MidiChoice choice;
    choice.source = lines[0];
    choice.destination = lines[1];
    choice.inputChannel = std::atoi(lines[2].c_str());
    choice.outputChannel = std::atoi(lines[3].c_str());
    choice.sendKeys = lines[4] == "1";
    if (choice.inputChannel < 0 || choice.inputChannel > 16 || choice.outputChannel < 1 ||
        choice.outputChannel > 16)
        return std::nullopt;
    return choice;
}

bool WebMidiPort::Open(InputHandler onInput, NoticeHandler) {
    onInput_ = std::move(onInput);
    opened = this;
    return true;
}

void WebMidiPort::Close() {
    mv_midi_connect(0, "");
    mv_midi_connect(1, "");
    source_.clear();
    if (opened == this) opened = nullptr;
}

std::vector<MidiEndpoint> WebMidiPort::Sources() {
    return Ports(0);
}

std::vector<MidiEndpoint> WebMidiPort::Destinations() {
    return Ports(1);
}

bool WebMidiPort::ConnectSource(const std::string& name) {
    const bool connected = mv_midi_connect(0, name.c_str()) != 0;
    source_ = connected ? name : std::string();
    return connected;
}

std::vector<std::string> WebMidiPort::InputFeeds() {
    if (source_.empty()) return {};
    return {source_};
}

bool WebMidiPort::ConnectDestination(const std::string& name) {
    return mv_midi_connect(1, name.c_str()) != 0;
}

void WebMidiPort::Send(const std::vector<std::uint8_t>& message) {
    mv_midi_send(message.data(), static_cast<int>(message.size()));
}

void WebMidiPort::Deliver(const std::uint8_t* bytes, std::size_t count) {
    if (onInput_) onInput_(bytes, count);
}

std::optional<MidiChoice> WebMidiDialog::Ask(const std::vector<MidiEndpoint>&,
                                             const std::vector<MidiEndpoint>&,
                                             const MidiChoice& current, bool available) {
    if (answer_) return std::exchange(answer_, std::nullopt);
    // The page reads the ports itself once the user has allowed MIDI.
    mv_midi_ask(ChoiceText(current).c_str(), available ? 1 : 0);
    return std::nullopt;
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

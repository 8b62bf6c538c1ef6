#pragma once

#include <functional>

#include "midi/MidiChoice.h"

class QWidget;

namespace melvora {

// The MIDI dialog on Qt, modal over the main window.
class QtMidiDialog final : public MidiDialog {
public:
    explicit QtMidiDialog(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

    std::optional<MidiChoice> Ask(const std::vector<MidiEndpoint>& sources,
                                  const std::vector<MidiEndpoint>& destinations,
                                  const MidiChoice& current, bool available) override;

private:
    std::function<QWidget*()> parent_;
};

// The choice kept in the program's settings file (group "MIDI").
class QtMidiSettings final : public MidiSettings {
public:
    std::optional<MidiChoice> Load() override;
    std::string Save(const MidiChoice& choice) override;
};

}  // namespace melvora

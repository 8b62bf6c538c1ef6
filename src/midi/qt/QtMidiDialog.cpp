#include "midi/qt/QtMidiDialog.h"

#include <algorithm>

#include "midi/qt/MidiDialogWidget.h"
#include "settings/ProgramSettings.h"

namespace melvora {

std::optional<MidiChoice> QtMidiDialog::Ask(const std::vector<MidiEndpoint>& sources,
                                            const std::vector<MidiEndpoint>& destinations,
                                            const MidiChoice& current, bool available) {
    qt::MidiDialogWidget dialog(sources, destinations, current, available,
                                parent_ ? parent_() : nullptr);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

std::optional<MidiChoice> QtMidiSettings::Load() {
    const ProgramSettings s;
    if (!s.Contains(QStringLiteral("MIDI/source"))) return std::nullopt;
    MidiChoice c;
    c.source = s.Value(QStringLiteral("MIDI/source")).toString().toStdString();
    c.destination = s.Value(QStringLiteral("MIDI/destination")).toString().toStdString();
    c.inputChannel =
        std::clamp(s.Value(QStringLiteral("MIDI/inputChannel"), HeldNotes::AllButDrums).toInt(),
                   HeldNotes::AllButDrums, 16);
    c.outputChannel = std::clamp(s.Value(QStringLiteral("MIDI/outputChannel"), 1).toInt(), 1, 16);
    c.sendKeys = s.Value(QStringLiteral("MIDI/sendKeys"), false).toBool();
    c.splitNote = std::clamp(s.Value(QStringLiteral("MIDI/splitNote"), 0).toInt(), 0, 127);
    c.speakChords = s.Value(QStringLiteral("MIDI/speakChords"), true).toBool();
    return c;
}

void QtMidiSettings::Save(const MidiChoice& c) {
    ProgramSettings s;
    s.SetValue(QStringLiteral("MIDI/source"), QString::fromStdString(c.source));
    s.SetValue(QStringLiteral("MIDI/destination"), QString::fromStdString(c.destination));
    s.SetValue(QStringLiteral("MIDI/inputChannel"), c.inputChannel);
    s.SetValue(QStringLiteral("MIDI/outputChannel"), c.outputChannel);
    s.SetValue(QStringLiteral("MIDI/sendKeys"), c.sendKeys);
    s.SetValue(QStringLiteral("MIDI/splitNote"), c.splitNote);
    s.SetValue(QStringLiteral("MIDI/speakChords"), c.speakChords);
}

}  // namespace melvora

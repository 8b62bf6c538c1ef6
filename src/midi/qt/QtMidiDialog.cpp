/*
 * Asks for the MIDI ports and options in a modal dialog and keeps the answer under "MIDI/" keys in
 * the program's settings. Ask and Load return no value rather than a default choice, so a caller
 * can tell a cancel or an absent setting from a real answer. Load and Save have to agree on the
 * key names.
 */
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
    // This one key stands for the whole group: without it nothing is loaded, while any other key
    // that is absent takes its default.
    if (!s.Contains(QStringLiteral("MIDI/source"))) return std::nullopt;
    MidiChoice c;
    c.source = s.Value(QStringLiteral("MIDI/source")).toString().toStdString();
    c.destination = s.Value(QStringLiteral("MIDI/destination")).toString().toStdString();
    c.inputChannel =
        std::clamp(s.Value(QStringLiteral("MIDI/inputChannel"), HeldNotes::AllButDrums).toInt(),
                   HeldNotes::AllButDrums, 16);
    // Stored numbers are forced into range: a text that is no number reads as 0 and becomes
    // channel 1, and 20 becomes 16.
    c.outputChannel = std::clamp(s.Value(QStringLiteral("MIDI/outputChannel"), 1).toInt(), 1, 16);
    c.sendKeys = s.Value(QStringLiteral("MIDI/sendKeys"), false).toBool();
    c.splitNote = std::clamp(s.Value(QStringLiteral("MIDI/splitNote"), 0).toInt(), 0, 127);
    c.speakChords = s.Value(QStringLiteral("MIDI/speakChords"), true).toBool();
    return c;
}

std::string QtMidiSettings::Save(const MidiChoice& c) {
    ProgramSettings s;
    const std::pair<QString, QVariant> values[] = {
        {QStringLiteral("MIDI/source"), QString::fromStdString(c.source)},
        {QStringLiteral("MIDI/destination"), QString::fromStdString(c.destination)},
        {QStringLiteral("MIDI/inputChannel"), c.inputChannel},
        {QStringLiteral("MIDI/outputChannel"), c.outputChannel},
        {QStringLiteral("MIDI/sendKeys"), c.sendKeys},
        {QStringLiteral("MIDI/splitNote"), c.splitNote},
        {QStringLiteral("MIDI/speakChords"), c.speakChords},
    };
    std::string cause;
    for (const auto& [key, value] : values) {
        // One failing key does not stop the others from being set; the first problem is the one
        // returned, and an empty text means none was reported.
        std::string problem = s.SetValue(key, value);
        if (cause.empty()) cause = std::move(problem);
    }
    return cause;
}

}  // namespace melvora

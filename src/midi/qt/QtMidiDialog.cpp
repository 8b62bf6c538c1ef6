#include "midi/qt/QtMidiDialog.h"

#include <QSettings>
#include <algorithm>

#include "midi/qt/MidiDialogWidget.h"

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
    QSettings s(QStringLiteral("Melvora"), QStringLiteral("Melvora"));
    s.beginGroup(QStringLiteral("MIDI"));
    if (!s.contains(QStringLiteral("source"))) return std::nullopt;
    MidiChoice c;
    c.source = s.value(QStringLiteral("source")).toString().toStdString();
    c.destination = s.value(QStringLiteral("destination")).toString().toStdString();
    c.inputChannel =
        std::clamp(s.value(QStringLiteral("inputChannel"), HeldNotes::AllButDrums).toInt(),
                   HeldNotes::AllButDrums, 16);
    c.outputChannel = std::clamp(s.value(QStringLiteral("outputChannel"), 1).toInt(), 1, 16);
    c.sendKeys = s.value(QStringLiteral("sendKeys"), false).toBool();
    return c;
}

void QtMidiSettings::Save(const MidiChoice& c) {
    QSettings s(QStringLiteral("Melvora"), QStringLiteral("Melvora"));
    s.beginGroup(QStringLiteral("MIDI"));
    s.setValue(QStringLiteral("source"), QString::fromStdString(c.source));
    s.setValue(QStringLiteral("destination"), QString::fromStdString(c.destination));
    s.setValue(QStringLiteral("inputChannel"), c.inputChannel);
    s.setValue(QStringLiteral("outputChannel"), c.outputChannel);
    s.setValue(QStringLiteral("sendKeys"), c.sendKeys);
}

}  // namespace melvora

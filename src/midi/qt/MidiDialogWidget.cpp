#include "midi/qt/MidiDialogWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace melvora::qt {
namespace {

// Port names are shown whole up to this many characters; longer ones are cut in the list.
constexpr int PortNameCharacters = 40;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// "keine" first (data: empty name), then the ports found; a remembered port that is not there
// now stays in the list, marked, so that confirming the dialog does not lose it.
QComboBox* PortBox(const std::vector<MidiEndpoint>& ports, const std::string& current,
                   const QString& accessibleName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setMinimumContentsLength(PortNameCharacters);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->addItem(QStringLiteral("keine"), QString());
    bool found = current.empty();
    for (const MidiEndpoint& p : ports) {
        box->addItem(Text(p.name), Text(p.name));
        found = found || p.name == current;
    }
    if (!found) box->addItem(Text(current) + QStringLiteral(" (nicht gefunden)"), Text(current));
    box->setCurrentIndex(std::max(0, box->findData(Text(current))));
    box->setAccessibleName(accessibleName);
    return box;
}

QComboBox* ChannelBox(bool withAll, int current, const QString& accessibleName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    if (withAll) {
        box->addItem(QStringLiteral("alle außer 10"), HeldNotes::AllButDrums);
        box->addItem(QStringLiteral("alle"), HeldNotes::AllChannels);
    }
    for (int channel = 1; channel <= 16; ++channel) box->addItem(QString::number(channel), channel);
    box->setCurrentIndex(std::max(0, box->findData(current)));
    box->setAccessibleName(accessibleName);
    return box;
}

// The split points offered: from C (MIDI 36, the lowest key of a 61-key keyboard) to c'' (84).
constexpr int LowestSplit = 36, HighestSplit = 84;

QComboBox* SplitBox(int current, QWidget* parent) {
    static const char* const names[] = {"c",   "cis", "d",   "dis", "e",   "f",
                                        "fis", "g",   "gis", "a",   "ais", "h"};
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("ganze Tastatur"), 0);
    for (int note = LowestSplit; note <= HighestSplit; ++note)
        box->addItem(QStringLiteral("unter %1 (Note %2)").arg(names[note % 12]).arg(note), note);
    if (box->findData(current) < 0)
        box->addItem(QStringLiteral("unter Note %1").arg(current), current);
    box->setCurrentIndex(std::max(0, box->findData(current)));
    box->setAccessibleName(QStringLiteral("Akkordtasten"));
    return box;
}

}  // namespace

MidiDialogWidget::MidiDialogWidget(const std::vector<MidiEndpoint>& sources,
                                   const std::vector<MidiEndpoint>& destinations,
                                   const MidiChoice& current, bool available, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("MIDI-Verbindung"));
    setAccessibleName(QStringLiteral("MIDI-Verbindung"));

    auto* layout = new QVBoxLayout(this);
    note = new QLabel(QStringLiteral("MIDI nicht verfügbar: kein ALSA-Sequencer und kein "
                                     "JACK-Server gefunden."),
                      this);
    note->setWordWrap(true);
    // Read with a pause where the eye sees a colon, which a speech server names as a sign.
    note->setAccessibleName(
        QStringLiteral("MIDI nicht verfügbar, kein ALSA-Sequencer und kein JACK-Server gefunden."));
    note->setVisible(!available);
    layout->addWidget(note);

    auto* form = new QFormLayout;
    sourceBox = PortBox(sources, current.source, QStringLiteral("MIDI-Eingang"), this);
    inputChannelBox =
        ChannelBox(true, current.inputChannel, QStringLiteral("Kanal des Eingangs"), this);
    // Made in the order of the rows, which is the order of Tab.
    splitBox = SplitBox(current.splitNote, this);
    destinationBox =
        PortBox(destinations, current.destination, QStringLiteral("MIDI-Ausgang"), this);
    outputChannelBox =
        ChannelBox(false, current.outputChannel, QStringLiteral("Kanal des Ausgangs"), this);
    form->addRow(QStringLiteral("&Eingang:"), sourceBox);
    form->addRow(QStringLiteral("&Kanal:"), inputChannelBox);
    form->addRow(QStringLiteral("Akkor&dtasten:"), splitBox);
    form->addRow(QStringLiteral("&Ausgang:"), destinationBox);
    form->addRow(QStringLiteral("Ka&nal:"), outputChannelBox);
    // A screen reader names each box by its label: the labels read as the boxes' own names, so
    // that the two "Kanal:" rows sound apart.
    for (QComboBox* box : {sourceBox, inputChannelBox, splitBox, destinationBox, outputChannelBox})
        form->labelForField(box)->setAccessibleName(box->accessibleName());
    layout->addLayout(form);

    sendBox = new QCheckBox(QStringLiteral("Einfinger-Tasten &senden"), this);
    sendBox->setChecked(current.sendKeys);
    sendBox->setAccessibleName(QStringLiteral("Einfinger-Tasten senden"));
    layout->addWidget(sendBox);
    speakBox = new QCheckBox(QStringLiteral("&Gespielte Akkorde ansagen"), this);
    speakBox->setChecked(current.speakChords);
    speakBox->setAccessibleName(QStringLiteral("Gespielte Akkorde ansagen"));
    layout->addWidget(speakBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Wide enough for the whole title in the title bar too (its font and buttons are the window
    // manager's; the bold of Qt's own decorations is allowed for).
    QFont bold = font();
    bold.setBold(true);
    setMinimumWidth(QFontMetrics(bold).horizontalAdvance(windowTitle()) + 160);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

MidiChoice MidiDialogWidget::Choice() const {
    MidiChoice c;
    c.source = sourceBox->currentData().toString().toStdString();
    c.destination = destinationBox->currentData().toString().toStdString();
    c.inputChannel = inputChannelBox->currentData().toInt();
    c.outputChannel = outputChannelBox->currentData().toInt();
    c.sendKeys = sendBox->isChecked();
    c.speakChords = speakBox->isChecked();
    c.splitNote = splitBox->currentData().toInt();
    return c;
}

}  // namespace melvora::qt

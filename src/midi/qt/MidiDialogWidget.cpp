#include "midi/qt/MidiDialogWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "midi/MidiDialogLists.h"

namespace melvora::qt {
namespace {

// Port names are shown whole up to this many characters; longer ones are cut in the list.
constexpr int PortNameCharacters = 40;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A list of the dialog as a box: its items with what each means as their data (the port's name,
// or the channel or split note).
QComboBox* ListBox(const MidiDialogList& list, bool ports, QWidget* parent) {
    auto* box = new QComboBox(parent);
    if (ports) {
        box->setMinimumContentsLength(PortNameCharacters);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    for (const MidiDialogItem& item : list.items)
        box->addItem(Text(item.text), ports ? QVariant(Text(item.port)) : QVariant(item.value));
    box->setCurrentIndex(list.chosen);
    box->setAccessibleName(Text(list.name));
    return box;
}

}  // namespace

MidiDialogWidget::MidiDialogWidget(const std::vector<MidiEndpoint>& sources,
                                   const std::vector<MidiEndpoint>& destinations,
                                   const MidiChoice& current, bool available, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(Text(MidiDialogTitle));
    setAccessibleName(Text(MidiDialogTitle));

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
    const MidiDialogLists lists = MakeMidiDialogLists(sources, destinations, current);
    // Made in the order of the rows, which is the order of Tab.
    QComboBox* boxes[MidiDialogRows];
    for (int row = 0; row < MidiDialogRows; ++row) {
        const bool ports = row == SourceRow || row == DestinationRow;
        boxes[row] = ListBox(lists[row], ports, this);
        form->addRow(Text(lists[row].label), boxes[row]);
    }
    sourceBox = boxes[SourceRow];
    inputChannelBox = boxes[InputChannelRow];
    splitBox = boxes[SplitRow];
    destinationBox = boxes[DestinationRow];
    outputChannelBox = boxes[OutputChannelRow];
    // A screen reader names each box by its label: the labels read as the boxes' own names, so
    // that the two "Kanal:" rows sound apart.
    for (QComboBox* box : {sourceBox, inputChannelBox, splitBox, destinationBox, outputChannelBox})
        form->labelForField(box)->setAccessibleName(box->accessibleName());
    layout->addLayout(form);

    sendBox = new QCheckBox(Text(SendKeysLabel), this);
    sendBox->setChecked(current.sendKeys);
    sendBox->setAccessibleName(Text(SendKeysName));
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

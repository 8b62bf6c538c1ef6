#pragma once

#include <QDialog>
#include <vector>

#include "midi/MidiChoice.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace melvora::qt {

// The dialog "MIDI-Verbindung": input and output port ("keine" or one found), the input channel
// ("alle außer 10", "alle" or 1..16), the chord keys ("ganze Tastatur" or those below a split
// point), the output channel (1..16) and the tick "Einfinger-Tasten senden".
class MidiDialogWidget final : public QDialog {
public:
    MidiDialogWidget(const std::vector<MidiEndpoint>& sources,
                     const std::vector<MidiEndpoint>& destinations, const MidiChoice& current,
                     bool available, QWidget* parent = nullptr);

    MidiChoice Choice() const;

    QComboBox* sourceBox = nullptr;
    QComboBox* destinationBox = nullptr;
    QComboBox* inputChannelBox = nullptr;
    QComboBox* outputChannelBox = nullptr;
    QComboBox* splitBox = nullptr;  // "ganze Tastatur" or the lowest key left to the melody
    QCheckBox* sendBox = nullptr;
    QCheckBox* speakBox = nullptr;  // "Gespielte Akkorde ansagen", for a screen reader
    QLabel* note = nullptr;         // says when no MIDI system answers
};

}  // namespace melvora::qt

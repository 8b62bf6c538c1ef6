#pragma once

#include "app/App.h"
#include "midi/MidiChoice.h"

namespace melvora::web {

// Registers the panel's features with their browser backends: MIDI through Web MIDI, sound
// through the page's synthesizer, the chart as a printable page.
void StartWebFeatures(App& app);

// Keeps the MIDI dialog's answer for the dialog's next Ask: the caller then presses "MIDI…"
// again, and the feature takes the answer as the dialog's result.
void AnswerMidiDialog(const MidiChoice& choice);

}  // namespace melvora::web

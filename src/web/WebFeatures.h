#pragma once

#include <array>
#include "app/App.h"

#include "midi/MidiDialogLists.h"
#include "web/WebSong.h"

namespace melvora::web {

// Registers the panel's features with their browser backends: MIDI through Web MIDI, sound
// through the page's synthesizer, the chart and the song as printable pages, the song dialog
// on the page.
void StartWebFeatures(App& app);

// The song dialog, for the page's events.
WebSongDialog& SongDialog();

// Keeps the MIDI dialog's answer (the item picked in each row, and the tick) for the dialog's
// next Ask: the caller then presses "MIDI…" again, and the feature takes the answer as the
// dialog's result.
void AnswerMidiDialog(const std::array<int, MidiDialogRows>& picked, bool sendKeys);

}  // namespace melvora::web

#pragma once

#include "app/App.h"

namespace melvora::web {

// Registers the panel's features with their browser backends: MIDI through Web MIDI, sound
// through the page's synthesizer, the chart as a printable page.
void StartWebFeatures(App& app);

}  // namespace melvora::web

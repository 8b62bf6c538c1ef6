#pragma once

#include <span>

#include "chords/ChordResolution.h"

namespace melvora {

struct App;

// Where a chosen chord came from.
enum class ChordOrigin { Screen, Midi };

// One event that belongs to the features: a ControlEvent of a panel control (ids 300..399), a
// TimerEvent or a MidiInputEvent. The payload is valid only during the call.
struct FeatureEvent {
    int kind = 0;
    int control = 0;
    std::span<const unsigned char> payload;
};

// A subsystem beside the chord window (MIDI input, sound, chart export). Features are registered
// after the window's own start-up and see the program through `App`; everything runs on the
// main thread. With no feature registered the program behaves exactly as without this seam.
class Feature {
public:
    virtual ~Feature() = default;

    // Once, after the window is complete: creates the feature's panel controls.
    virtual void Start(App& app) = 0;
    // Offered every feature event in registration order until one returns true (it owned it).
    virtual bool TakeEvent(App& app, const FeatureEvent& event) = 0;
    // Once the screen shows a chord that was chosen or changed: a key clicked or pressed (even
    // the key of the chord shown), a chord selected from outside, or a control whose input rule
    // gave another chord. A control cycle that leaves the chord as it was (the family list
    // focused, opened or closed; another family with the same keys) is no news to them.
    virtual void ChordChosen(App& app, const ResolvedChord& chord, ChordOrigin origin) = 0;
    // Once, before the window and its controls are released; a feature's own threads end here.
    virtual void ShutDown(App& app) = 0;
};

}  // namespace melvora

#pragma once

#include <span>

#include "chords/ChordResolution.h"
#include "chords/ChordTable.h"
#include "ui/Toolkit.h"

namespace melvora {

// Where a chosen chord came from.
enum class ChordOrigin { Screen, Midi };

// One event that belongs to the features: a ControlEvent of a panel control (ids 300..399), a
// TimerEvent or a MidiInputEvent. The payload is valid only during the call.
struct FeatureEvent {
    int kind = 0;
    int control = 0;
    std::span<const unsigned char> payload;
};

// A chord as the features hear of it: the texts the window shows it with, and the same chord as
// values to compute with (both the shell's, valid during the call).
struct ChordView {
    const ResolvedChord& texts;
    const ChordValues& values;
};

// A chord chosen from outside the window, as if the user had ticked the boxes to these values
// (each change through its input rule, in the order Moll, 7th., maj7; "maj7" only where it is
// shown) and clicked the key of `rootIndex` (1..17; any other root selects nothing).
struct ChordRequest {
    int rootIndex = 1;
    bool minor = false;
    bool seventh = false;
    bool majorSeventh = false;
};

// What a feature sees of the program: its own controls in the panel, the window's family and
// chord, and the two ways in (a chord selected, an event posted). The window's controls and the
// program's state stay the shell's.
class FeatureHost {
public:
    // The toolkit, for the feature's own panel controls (ids 300..399) and timers only.
    virtual Toolkit& Panel() = 0;
    // The font the panel's controls share.
    virtual FontHandle PanelFont() const = 0;
    // The family chosen in the window now (a BrandFamily).
    virtual int Family() = 0;
    virtual const ChordTable& Chords() const = 0;
    // The chord the window shows now.
    virtual ChordView ShownChord() const = 0;
    // Selects a chord as described at ChordRequest; then the window shows it as after a click,
    // and the features hear it with origin Midi.
    virtual void SelectChord(const ChordRequest& request) = 0;
    // The one call that may come from any thread (a library's): queues an event for the main
    // thread, where the features are offered it; `payload` is copied.
    virtual void PostEvent(int kind, int control, std::span<const unsigned char> payload) = 0;

protected:
    ~FeatureHost() = default;
};

// A subsystem beside the chord window (MIDI input, sound, chart export). Features are registered
// after the window's own start-up and see the program through their host only; everything runs
// on the main thread. With no feature registered the program behaves exactly as without this
// seam.
class Feature {
public:
    virtual ~Feature() = default;

    // Once, after the window is complete: creates the feature's panel controls.
    virtual void Start(FeatureHost& host) = 0;
    // Offered every feature event in registration order until one returns true (it owned it).
    virtual bool TakeEvent(FeatureHost& host, const FeatureEvent& event) = 0;
    // Once the screen shows a chord that was chosen or changed: a key clicked or pressed (even
    // the key of the chord shown), a chord selected from outside, or a control whose input rule
    // gave another chord. A control cycle that leaves the chord as it was (the family list
    // focused, opened or closed; another family with the same keys) is no news to them.
    virtual void ChordChosen(FeatureHost& host, ChordView chord, ChordOrigin origin) = 0;
    // Once, before the window and its controls are released; a feature's own threads end here.
    virtual void ShutDown(FeatureHost& host) = 0;
};

}  // namespace melvora

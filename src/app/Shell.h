#pragma once

#include <span>
#include <string>

#include "app/App.h"
#include "app/Feature.h"

namespace melvora {

// Brings up the toolkit, pictures, fonts, chord table, window and keyboard; resolves nothing.
// When the window cannot be opened, returns why and does nothing else.
ToolkitStart StartUp(App& app);

// Registers the features after start-up: loads the panel font (only when there is a feature)
// and starts each, in order.
void StartFeatures(App& app, std::span<Feature* const> features);

// One control event handled to the end: the control's input rule with the resolution, the
// keyboard refresh, the result texts; then the features hear the chord, if one was resolved.
void RunControlCycle(App& app, int gadgetId);

// A chord chosen from outside the window (see ChordRequest); then the ordinary refresh runs, and
// the features hear the chord with origin Midi.
void SelectChord(App& app, const ChordRequest& request);

// One event just yielded by the toolkit, of `kind`, handled to the end: a control event of the
// window runs the control cycle, those of the panel, timers and MIDI input go to the features.
// A toolkit that delivers its events itself instead of through WaitForEvent (a browser's) calls
// this for each of them.
void HandleEvent(App& app, int kind);

// Waits for events one at a time and handles each to the end: control events of the window run
// the control cycle, those of the panel, timers and MIDI input go to the features; returns after
// a close request.
void RunEventLoop(App& app);

// Shuts the features down, then releases pictures, window, controls and fonts; returns the
// process's exit code, 0.
int ShutDown(App& app);

// The one line for standard error when the window cannot be opened, without a line break.
std::string StartFailureMessage(const ToolkitStart& start);

// The whole life of the program on `toolkit` with `features`; returns the exit code (1 when no
// window can open).
int RunProgram(Toolkit& toolkit, std::span<Feature* const> features = {});

}  // namespace melvora

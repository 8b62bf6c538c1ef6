#pragma once

#include "app/App.h"

namespace melvora {

// Brings up the toolkit, pictures, fonts, chord table, window and keyboard; resolves nothing.
// Returns false when the window cannot be opened.
bool StartUp(App& app);

// Waits for events one at a time and handles each control event to the end; returns after a
// close request.
void RunEventLoop(App& app);

// Releases pictures, window, controls and fonts; returns the process's exit code, 0.
int ShutDown(App& app);

// The whole life of the program on `toolkit`; returns the exit code (1 when no window can open).
int RunProgram(Toolkit& toolkit);

}  // namespace melvora

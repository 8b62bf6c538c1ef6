#pragma once

#include "app/App.h"

namespace melvora {

// Applies the input rule of the control `gadgetId` to the ticks, latches and root, without
// resolving; returns false for a control with no rule, which changes nothing.
bool ApplyInputRule(App& app, int gadgetId);

// Applies the input rule of the control `gadgetId` and resolves the chord once; a control with no
// rule changes nothing and resolves nothing. Returns whether it resolved.
bool HandleControlEvent(App& app, int gadgetId);

// Shows the "maj7" box for Roland only and names the second box "verm." for Honer with "Moll".
void ApplyBrandFamily(App& app);

// Reads the family and ticks from the controls, resolves, and stores the root the resolution
// moved into the family's octave as the application's root.
void ResolveSelection(App& app);

}  // namespace melvora

#pragma once

#include <array>

#include "ui/Toolkit.h"

namespace melvora {

// Creates the 24 note labels anew, in their fixed order, in `labelFont`: the names of the keys
// (German spelling, sharp above flat on the black keys), drawn over the key parts.
void CreateNoteLabels(Toolkit& toolkit, FontHandle labelFont);
// The ids of the 24 note labels, in their order of creation.
std::array<int, 24> NoteLabelIds();

}  // namespace melvora

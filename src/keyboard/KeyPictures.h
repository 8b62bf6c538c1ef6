#pragma once

#include "ui/Toolkit.h"

namespace melvora {

// Picture ids of the ten key pictures, normal and highlighted.
enum PictureId : int {
    LowerPartNormal = 110,
    UpperPartCNormal = 111,
    UpperPartDNormal = 112,
    UpperPartENormal = 113,
    BlackKeyNormal = 114,
    BlackKeyHighlighted = 115,
    LowerPartHighlighted = 116,
    UpperPartCHighlighted = 117,
    UpperPartDHighlighted = 118,
    UpperPartEHighlighted = 119,
};

// Makes the ten built-in key pictures, ids 110..119 in order, each decoded once.
void LoadKeyPictures(Toolkit& toolkit);

}  // namespace melvora

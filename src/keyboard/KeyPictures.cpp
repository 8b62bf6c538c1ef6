/*
 * Walks the contiguous picture ids and hands each one's BMP to the toolkit.
 */
#include "keyboard/KeyPictures.h"

#include "assets/Assets.h"

namespace melvora {

void LoadKeyPictures(Toolkit& toolkit) {
    for (int id = LowerPartNormal; id <= UpperPartEHighlighted; ++id) {
        toolkit.MakePictureFromBmp(id, assets::KeyPictureBmp(id));
    }
}

}  // namespace melvora

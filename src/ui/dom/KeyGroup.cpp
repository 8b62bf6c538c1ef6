/*
 * Maps a key stroke or a picture's control id to an index into the key list, or -1 for none; the
 * current index is only read here, so callers store the result with SetCurrent.
 */
#include "ui/dom/KeyGroup.h"

#include <algorithm>

namespace melvora::web {

int KeyGroup::Target(int code, bool shifted) const {
    const int count = static_cast<int>(keys_.size());
    if (code >= 'a' && code <= 'z') {
        for (int i = 0; i < count; ++i)
            if (keys_[i].letter == code && keys_[i].shifted == shifted) return i;
        return -1;
    }
    // Shift counts for letters alone: a shifted arrow, Home, End or Again is refused.
    if (shifted) return -1;
    switch (code) {
        case Left:
            return current_ > 0 ? current_ - 1 : -1;
        case Right:
            return current_ + 1 < count ? current_ + 1 : -1;
        case Home:
            return count > 0 ? 0 : -1;
        case End:
            // With no keys this is -1 by itself.
            return count - 1;
        case Again:
            return count > 0 ? current_ : -1;
        default:
            return -1;
    }
}

int KeyGroup::KeyOfPart(int id) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].part == id || keys_[i].otherPart == id) return static_cast<int>(i);
    return -1;
}

bool KeyGroup::IsDecorationOrOtherPart(int id) const {
    if (std::find(decorations_.begin(), decorations_.end(), id) != decorations_.end()) return true;
    return std::any_of(keys_.begin(), keys_.end(),
                       [id](const PictureKey& key) { return key.otherPart == id; });
}

}  // namespace melvora::web

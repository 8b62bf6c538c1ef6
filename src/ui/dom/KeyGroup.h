#pragma once

#include <span>
#include <vector>

#include "ui/Toolkit.h"

namespace melvora::web {

// The keys of the keyboard picture as one control for the keyboard focus: which key a key
// stroke chooses. The current key is the one last chosen, by a stroke or by a press on one of
// its pictures; at first the leftmost.
class KeyGroup {
public:
    // What the page reports of a stroke other than a letter.
    enum Code : int { Left = 1, Right, Home, End, Again };

    void SetKeys(std::span<const PictureKey> keys) { keys_.assign(keys.begin(), keys.end()); }
    bool Empty() const { return keys_.empty(); }
    // The key the stroke chooses (a Code, or a lower-case letter), or -1 for a stroke the
    // keyboard does not take.
    int Target(int code, bool shifted) const;
    // The key whose picture control `id` is, or -1.
    int KeyOfPart(int id) const;
    bool IsDecorationOrOtherPart(int id) const;
    void SetDecorations(std::span<const int> ids) { decorations_.assign(ids.begin(), ids.end()); }

    int Current() const { return current_; }
    void SetCurrent(int index) { current_ = index; }
    const PictureKey& Key(int index) const { return keys_[index]; }
    const std::vector<PictureKey>& Keys() const { return keys_; }
    const std::vector<int>& Decorations() const { return decorations_; }

private:
    std::vector<PictureKey> keys_;
    std::vector<int> decorations_;
    int current_ = 0;
};

}  // namespace melvora::web

/*
 * Converts first, then replaces carriage returns in the UTF-8 result, where they remain single
 * bytes.
 */
#include "ui/dom/Latin1.h"

#include <algorithm>

#include "chords/Latin1.h"

namespace melvora::web {

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string text = Utf8FromLatin1(latin1);
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

}  // namespace melvora::web

#pragma once

#include <string>
#include <string_view>

namespace melvora {

// The chord tables' texts, and the toolkit's, are Latin-1; the features, the page and the
// printed pages take UTF-8. This is where the two meet: every Latin-1 byte is one character.
std::string Utf8FromLatin1(std::string_view latin1);

}  // namespace melvora

#pragma once

#include <string>
#include <string_view>

namespace melvora::web {

// The toolkit's Latin-1 texts as the page takes them; a lone carriage return becomes a line feed.
std::string Latin1ToUtf8(std::string_view latin1);
// UTF-8 from the page as Latin-1; '?' where Latin-1 has no letter.
std::string Utf8ToLatin1(std::string_view utf8);

}  // namespace melvora::web

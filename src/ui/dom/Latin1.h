#pragma once

#include <string>
#include <string_view>

namespace melvora::web {

// The toolkit's Latin-1 texts as the page takes them; a lone carriage return becomes a line feed.
std::string Latin1ToUtf8(std::string_view latin1);

}  // namespace melvora::web

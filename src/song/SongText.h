#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace melvora::song {

// One word of a song's text: a chord symbol, a bar line or anything else typed, with its place
// (1-based line, and column in characters).
struct SongWord {
    std::string_view text;
    int line = 1;
    int column = 1;
    bool bar = false;
};

// The words of `text` (bytes in any encoding; read as UTF-8), line by line: words part at
// spaces, tabs and no-break spaces; lines at "\n", "\r\n" or "\r"; a bar is "|" with the repeat
// signs ":" next to it, also written without spaces ("C|Am", "|:C").
std::vector<std::vector<SongWord>> SplitSong(std::string_view text);

// `bytes` made safe to show: valid UTF-8 kept, every other byte and every control character
// as U+FFFD, cut after `limit` characters with "…".
std::string Printable(std::string_view bytes, std::size_t limit);

// The length of the UTF-8 character at the start of `text`: 1..4, or 0 for an invalid byte.
std::size_t CharacterLength(std::string_view text);

}  // namespace melvora::song

#pragma once

#include <string>

#include "song/Song.h"

namespace melvora::song {

// Writes `song` (read for `family`, moved by `transpose`) as A4 PDF pages in the chart's style
// to the regular file `path`, through the chart's safe replacement of the file. Needs a running
// Qt GUI application. Returns an empty string on success, or a German sentence naming the cause.
std::string WriteSongPdf(const Song& song, int family, int transpose, const std::string& path);

}  // namespace melvora::song

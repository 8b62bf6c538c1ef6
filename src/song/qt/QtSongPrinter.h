#pragma once

#include <filesystem>
#include <string>

#include "song/Song.h"

class QWidget;

namespace melvora::song {

// The song's pages in the chart's print preview (the print module, loaded on first use), modal
// over `parent`; without the module a message box says so.
void PrintSong(QWidget* parent, const Song& song, int family, int transpose,
               const std::filesystem::path& module = {});

}  // namespace melvora::song

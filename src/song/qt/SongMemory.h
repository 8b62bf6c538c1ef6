#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace melvora::song {

// What the song dialog keeps between runs: the song as typed and its choices.
struct SongNotes {
    std::string text;   // UTF-8
    std::string title;  // UTF-8
    bool englishB = false;
    int transpose = 0;
};

// The text kept in the settings takes at most this much of the file: the settings file as a
// whole is refused beyond 64 KiB, and a longer song would take the other choices with it.
inline constexpr std::size_t MostKeptBytes = 16 * 1024;

// What `utf8` takes in the settings file: control characters are written as escapes of up to
// five bytes ("\x1f"), a backslash or quote as two.
std::size_t KeptSize(std::string_view utf8);

// The program's settings (group "Lied"). Save returns empty when kept, else the cause.
class SongMemory {
public:
    virtual ~SongMemory() = default;
    virtual SongNotes Load() = 0;
    virtual std::string Save(const SongNotes& notes) = 0;
};

class QtSongMemory final : public SongMemory {
public:
    SongNotes Load() override;
    std::string Save(const SongNotes& notes) override;
};

}  // namespace melvora::song

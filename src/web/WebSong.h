#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "song/Song.h"
#include "song/SongFeature.h"

namespace melvora::web {

// What the song dialog keeps in the browser's local storage: the song as typed and its choices.
struct SongKept {
    std::string text, title;  // UTF-8
    bool englishB = false;
    int transpose = 0;
};

// The most of a song's text the page hands over and the storage keeps (bytes of UTF-8): the
// program's memory is small and fixed, and a longer text is no song anyone types.
inline constexpr int MostSongBytes = 64 * 1024;

SongKept LoadSong();
void KeepSong(const SongKept& kept);

// The song dialog of the web edition, a dialog element over the page made by WebSong.js: the
// page shows what this sends and hands back what the user did. What is typed is kept at once.
// Its words, its steps and its practice are the desktop dialog's.
class WebSongDialog final : public song::SongView {
public:
    // `say` speaks a Latin-1 text through the page's live region, as the window's own news.
    void SayWith(std::function<void(const std::string&)> say) { say_ = std::move(say); }

    void Open(const Hooks& hooks, const ChordTable& table) override;
    void Played(const ChordValues& chord) override;
    void ChordChanged() override;
    void Close() override;

    // The page's events. `field` 0 is the song, 1 its title; `whole` the text's length in bytes
    // where the page handed over only its first MostSongBytes.
    void Typed(int field, std::string_view text, int whole);
    // 0: B is h (1) or b (0); 1: the transposition; 2: the dialog came to the front, where the
    // family chosen in the window meanwhile is taken.
    void Option(int which, int value);
    void Choose(int step);
    void Move(int delta);  // -1, +1; -2 the first step, +2 the last
    void Print();
    void Closed() { shown_ = false; }

private:
    void Reread();
    void Keep();
    void Show();
    void Mark(int step, bool tellWindow);
    std::string Practise(bool finished) const;

    std::function<void(const std::string&)> say_ = [](const std::string&) {};
    Hooks hooks_;
    const ChordTable* table_ = nullptr;
    bool made_ = false, shown_ = false;
    SongKept now_;
    std::array<bool, 2> cut_{};  // the song, the title handed over cut short
    song::Song song_;
    int family_ = 0;
    int current_ = -1;
};

// The dialog's data for the page (JSON, texts in UTF-8).
std::string SongViewJson(const song::Song& song, int current, const std::string& practise,
                         const std::vector<std::string>& notes);
// The song laid out on A4 pages, for the printable page.
std::string SongPagesJson(const song::Song& song, int family, int transpose);

}  // namespace melvora::web

/*
 * Reads a whole song text into a title, chord steps, display lines and problem messages. ReadSong
 * splits the text into words, takes the title from the first line with words, settles what a plain
 * B means, and only then reads, transposes and maps each chord. The naming pass has to come first
 * because the pitch of a plain B in the main loop depends on it.
 */
#include "song/Song.h"

#include <algorithm>
#include <cstddef>

#include "song/SongText.h"

namespace melvora::song {
namespace {

constexpr std::size_t ShownTokenLength = 24;
constexpr std::size_t TitleLength = 80;

using Lines = std::vector<std::vector<SongWord>>;

// One bar line or one word that reads as a chord is enough. Which naming is passed does not matter
// here, since it changes only the pitch of a B, not whether a word can be read.
bool HasChord(const std::vector<SongWord>& words) {
    ChordSymbol symbol;
    return std::any_of(words.begin(), words.end(), [&](const SongWord& word) {
        return word.bar || ReadSymbol(word.text, BNaming::German, symbol);
    });
}

std::size_t FirstWordy(const Lines& lines) {
    // A text without words gives lines.size(), which leaves the title empty and the later loops
    // nothing to do.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty()) return i;
    return lines.size();
}

std::string LineText(const std::vector<SongWord>& words) {
    std::string text;
    for (const SongWord& word : words) text += (text.empty() ? "" : " ") + std::string(word.text);
    return Printable(text, TitleLength);
}

// What a plain B means: the song's own "H" or "Bb" decides, where it writes one of them only.
void DecideNaming(const Lines& lines, std::size_t from, BNaming chosen, Song& song) {
    bool h = false, flatB = false;
    for (std::size_t i = from; i < lines.size(); ++i)
        for (const SongWord& word : lines[i]) {
            ChordSymbol symbol;
            if (word.bar || !ReadSymbol(word.text, BNaming::German, symbol)) continue;
            h = h || symbol.letterH;
            flatB = flatB || symbol.flatB;
        }
    // H alone sets German and Bb alone English, even against the user's choice. With both, the
    // choice stands and the note says so; with neither, it stands without a note.
    song.naming = chosen;
    const std::string choice = chosen == BNaming::German ? "b (deutsch)" : "h (englisch)";
    if (h && flatB) {
        song.namingNote = "Das Lied schreibt H und Bb: B gilt wie gew\u00E4hlt als " + choice + ".";
    } else if (h || flatB) {
        song.naming = h ? BNaming::German : BNaming::English;
        song.namingDecided = true;
        song.namingNote = std::string("Das Lied schreibt ") + (h ? "H" : "Bb") + ": B gilt als " +
                          (h ? "b (deutsch)" : "h (englisch)") + ".";
    }
}

std::string Place(const SongWord& word) {
    return "Zeile " + std::to_string(word.line) + ", Spalte " + std::to_string(word.column) + ": ";
}

void AddProblem(Song& song, int& problems, std::string line) {
    // Counts each problem but stores only the first MaxProblems: with 23 problems, 20 are listed
    // and the closing line reports 3 more.
    if (problems++ < MaxProblems) song.problems.push_back(std::move(line));
}

}  // namespace

Song ReadSong(std::string_view text, const SongOptions& options, const ChordTable& table) {
    Song song;
    const Lines lines = SplitSong(text);
    std::size_t first = FirstWordy(lines);
    if (first < lines.size()) {
        song.title = LineText(lines[first]);
        if (!HasChord(lines[first])) ++first;  // a title line, not chords
    }
    DecideNaming(lines, first, options.naming, song);
    const FamilyOffer offer(options.family, table);
    int problems = 0;
    bool full = false;
    for (std::size_t i = first; i < lines.size() && !full; ++i) {
        std::vector<SongMark> marks;
        for (const SongWord& word : lines[i]) {
            ChordSymbol symbol;
            if (word.bar) {
                marks.push_back({true, -1});
            } else if (!ReadSymbol(word.text, song.naming, symbol)) {
                AddProblem(song, problems,
                           Place(word) + "\u00BB" + Printable(word.text, ShownTokenLength) +
                               "\u00AB ist kein Akkord");
            } else if (song.steps.size() == MaxSteps) {
                // Added directly, not through AddProblem, so that it is listed even when the
                // problem lines are used up. The marks already gathered on this line are still
                // kept after the break.
                song.problems.push_back(Place(word) + "mehr als " + std::to_string(MaxSteps) +
                                        " Akkorde: der Rest wird nicht gezeigt");
                full = true;
                break;
            } else {
                symbol.root = Transposed(symbol.root, options.transpose);
                // The -1 for no bass must not be moved: even by 0 semitones, Transposed would turn
                // it into pitch class 11.
                if (symbol.bass >= 0) symbol.bass = Transposed(symbol.bass, options.transpose);
                // The index is the size before the step is added, so the mark has to be pushed
                // first.
                marks.push_back({false, static_cast<int>(song.steps.size())});
                song.steps.push_back({word.line, word.column, Printable(word.text, 64), symbol,
                                      MapChord(symbol, offer, table)});
            }
        }
        // A line of unreadable words leaves no marks and is dropped, while a line of bars alone
        // stays.
        if (!marks.empty()) song.lines.push_back(std::move(marks));
    }
    if (problems > MaxProblems)
        song.problems.push_back("\u2026 und " + std::to_string(problems - MaxProblems) +
                                " weitere unlesbare Stellen");
    return song;
}

}  // namespace melvora::song

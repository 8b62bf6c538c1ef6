// Writes, as JSON on standard output, what the program's song reading gives for the song on
// standard input: ExpectedSong FAMILY b|h TRANSPOSE. Each step as the window and the chart show
// its chord (symbol, keys, the keys drawn pressed, the picture's keys as MIDI notes), the reason
// where the family plays another chord, and the song's notes; the web edition's tests hold
// the page's dialog, practice and printed pages against it.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "chart/ChartModel.h"
#include "chords/ChordTable.h"
#include "chords/Latin1.h"
#include "song/Song.h"
#include "song/SongMapping.h"

namespace {

std::string Json(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// The picture's c is MIDI note 36, its keys go up by semitones.
constexpr int FirstPictureNote = 36;

}  // namespace

int main(int argc, char** argv) {
    using namespace melvora;
    if (argc != 4) {
        std::fputs("Aufruf: web_song_expected FAMILIE b|h TRANSPONIEREN < LIED\n", stderr);
        return 2;
    }
    const std::string text{std::istreambuf_iterator<char>(std::cin), {}};
    const song::SongOptions options{
        std::atoi(argv[1]),
        std::string(argv[2]) == "h" ? song::BNaming::English : song::BNaming::German,
        std::atoi(argv[3])};
    const ChordTable table = LoadChordTable();
    const song::Song song = song::ReadSong(text, options, table);
    std::string steps;
    for (const song::SongStep& step : song.steps) {
        const chart::ChartCell cell = chart::CellOf(step.mapped.chord);
        std::string notes;
        for (std::size_t k = 0; k < cell.pressed.size(); ++k)
            if (cell.pressed[k])
                notes += (notes.empty() ? "" : ",") + std::to_string(FirstPictureNote + k);
        steps += std::string(steps.empty() ? "" : ",") +
                 "{\"symbol\":" + Json(Utf8FromLatin1(cell.symbol)) +
                 ",\"keys\":" + Json(Utf8FromLatin1(cell.keys)) +
                 ",\"shown\":" + Json(Utf8FromLatin1(song::ShownSymbol(step.mapped.chord))) +
                 ",\"notes\":[" + notes + "],\"reason\":" + Json(step.mapped.reason) +
                 ",\"typed\":" + Json(step.typed) + "}";
    }
    std::string problems;
    for (const std::string& problem : song.problems)
        problems += (problems.empty() ? "" : ",") + Json(problem);
    std::cout << "{\"title\":" << Json(song.title) << ",\"namingNote\":" << Json(song.namingNote)
              << ",\"steps\":[" << steps << "],\"problems\":[" << problems << "]}\n";
    return 0;
}

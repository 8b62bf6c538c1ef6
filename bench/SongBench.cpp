/*
 * Measures reading a whole song text into chords, once for each brand family. The text and the
 * chord table are built before the timed loop, so neither counts.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "song/Song.h"

namespace melvora::song {
namespace {

// 500 chords in lines of eight with bars, of every kind of spelling the reader meets.
std::string FiveHundredChords() {
    const char* chords[] = {"C",   "Am7", "Fmaj7", "G7sus4",  "Hm7b5", "E7/Gis",
                            "Bb6", "Es",  "F#m",   "Dbdim",   "Asus2", "D9",
                            "Gm6", "C/E", "Ab+",   "Eb\u0394"};
    std::string text = "Ein Lied\n";
    for (int i = 0; i < 500; ++i) {
        text += chords[i % 16];
        // The eighth chord ends the line, other odd positions get a bar: "C Am7 | Fmaj7 G7sus4 |
        // ...".
        text += i % 8 == 7 ? "\n" : i % 2 ? " | " : " ";
    }
    return text;
}

void BM_ReadSong(benchmark::State& state) {
    const ChordTable table = LoadChordTable();
    const std::string text = FiveHundredChords();
    for (auto _ : state) {
        Song song = ReadSong(text, {static_cast<int>(state.range(0)), BNaming::German, 3}, table);
        benchmark::DoNotOptimize(song);
    }
}
// Each family arrives in the benchmark as state.range(0).
BENCHMARK(BM_ReadSong)->DenseRange(Yamaha, Honer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace melvora::song

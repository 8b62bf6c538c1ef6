/*
 * Measures how long resolving a chord takes, with and without its values, and how long the chord
 * table takes to load. The two resolving benchmarks walk the same list of selections round and
 * round, one chord per iteration, so their times are averages over the whole mix.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "chords/ChordResolution.h"

namespace melvora {
namespace {

// Every family, root and option combination that the option boxes allow.
std::vector<ChordSelection> AllSelections() {
    // The third option stands only alone, which leaves five rows, so each family adds 17 * 5 = 85
    // selections.
    const bool options[][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}};
    std::vector<ChordSelection> all;
    for (int family = Yamaha; family <= Honer; ++family)
        for (int root = 1; root <= 17; ++root)
            for (const auto& o : options) all.push_back({family, root, o[0], o[1], o[2]});
    return all;
}

void BM_ResolveChord(benchmark::State& state) {
    // Loaded before the timed loop, so that only resolving is measured.
    const ChordTable table = LoadChordTable();
    const std::vector<ChordSelection> selections = AllSelections();
    ResolvedChord chord;
    std::size_t next = 0;
    for (auto _ : state) {
        ChordSelection s = selections[next];
        ResolveChord(s, table, chord);
        benchmark::DoNotOptimize(chord);
        // Wraps by comparing, which spares the timed loop a division.
        next = next + 1 == selections.size() ? 0 : next + 1;
    }
    // One chord per iteration, so the items rate reads as chords per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolveChord);

// The same with the chord's values beside its texts, as the window resolves.
void BM_ResolveChordWithValues(benchmark::State& state) {
    const ChordTable table = LoadChordTable();
    const std::vector<ChordSelection> selections = AllSelections();
    ResolvedChord chord;
    ChordValues values;
    std::size_t next = 0;
    for (auto _ : state) {
        ChordSelection s = selections[next];
        ResolveChord(s, table, chord, values);
        benchmark::DoNotOptimize(chord);
        benchmark::DoNotOptimize(values);
        next = next + 1 == selections.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolveChordWithValues);

void BM_LoadChordTable(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(LoadChordTable());
}
BENCHMARK(BM_LoadChordTable);

}  // namespace
}  // namespace melvora

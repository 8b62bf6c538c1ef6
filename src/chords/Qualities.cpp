/*
 * Keeps the chord qualities in one constant table and looks them up by id as an index, or by
 * suffix or word in a linear search. The distinct tick combinations are derived from the same
 * table during compilation, so a row that breaks the order or their number stops the build. The
 * results refer to static data and stay valid.
 */
#include "chords/Qualities.h"

#include <array>
#include <cstddef>

namespace melvora {
namespace {

// A triad's fourth interval is only filler 0, so noteCount must bound any reading.
constexpr std::array<Quality, 6> Table{{
    {QualityId::Major, "", "Dur", {0, 4, 7}, 3, {false, false, false}},
    {QualityId::Minor, "m", "Moll", {0, 3, 7}, 3, {true, false, false}},
    {QualityId::Seventh, "7", "Sept.", {0, 4, 7, 10}, 4, {false, true, false}},
    {QualityId::MinorSeventh, "m7", "Moll7", {0, 3, 7, 10}, 4, {true, true, false}},
    {QualityId::MajorSeventh, " maj7", "Maj7", {0, 4, 7, 11}, 4, {false, false, true}},
    // The second box reads "verm." on the families that give it: Moll with 7th. asks for it.
    {QualityId::Diminished, "m\xB0", "Moll\xB0", {0, 3, 6}, 3, {true, true, false}},
}};

constexpr bool InOrder() {
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (static_cast<std::size_t>(Table[i].id) != i) return false;
    return true;
}
static_assert(InOrder(), "QualityOf indexes the table by QualityId");

// Six rows give five combinations, because Diminished repeats the ticks of MinorSeventh.
constexpr std::array<Ticks, 5> Choices() {
    std::array<Ticks, 5> choices{};
    std::size_t count = 0;
    for (const Quality& q : Table) {
        bool seen = false;
        for (std::size_t i = 0; i < count; ++i) seen = seen || choices[i] == q.ticks;
        if (!seen) choices[count++] = q.ticks;
    }
    if (count != choices.size()) throw "each tick combination once";  // fails the compilation
    return choices;
}

constexpr std::array<Ticks, 5> TickTable = Choices();

}  // namespace

std::span<const Quality> Qualities() {
    return Table;
}

// There is no range check: id must be one of the enumerators.
const Quality& QualityOf(QualityId id) {
    return Table[static_cast<std::size_t>(id)];
}

// The match is exact: "" finds Major, while "maj7" without its leading space finds nothing.
const Quality* QualityOfSuffix(std::string_view suffix) {
    for (const Quality& q : Table)
        if (q.suffix == suffix) return &q;
    return nullptr;
}

const Quality* QualityOfWord(std::string_view word) {
    for (const Quality& q : Table)
        if (q.word == word) return &q;
    return nullptr;
}

std::span<const Ticks> TickChoices() {
    return TickTable;
}

}  // namespace melvora

#pragma once

#include <span>
#include <string_view>

namespace melvora {

// Which of the three option boxes are ticked.
struct Ticks {
    bool minor = false;
    bool seventh = false;
    bool majorSeventh = false;

    bool operator==(const Ticks&) const = default;
};

// The chord qualities the program knows, in the order of Qualities().
enum class QualityId : int { Major, Minor, Seventh, MinorSeventh, MajorSeventh, Diminished };

// One quality: how the chord symbol and the quality field write it, the notes it has and the
// boxes that ask for it (a family may resolve those boxes to another quality, or to none).
struct Quality {
    QualityId id;
    std::string_view suffix;  // Latin-1, after the chord name: "", "m", "7", "m7", " maj7", "m\xB0"
    std::string_view word;    // Latin-1: "Dur", "Moll", "Sept.", "Moll7", "Maj7", "Moll\xB0"
    int intervals[4];         // semitones above the root, rising
    int noteCount;            // how many of `intervals` the chord has
    Ticks ticks;

    std::span<const int> Intervals() const {
        return {intervals, static_cast<std::size_t>(noteCount)};
    }
};

// Every quality, Major first.
std::span<const Quality> Qualities();

const Quality& QualityOf(QualityId id);

// The quality written with `suffix` or `word` exactly; nullptr for none.
const Quality* QualityOfSuffix(std::string_view suffix);
const Quality* QualityOfWord(std::string_view word);

// The tick combinations the boxes let a user make, each once, in the order of the qualities
// asking for them: none, Moll, 7th., Moll with 7th., maj7.
std::span<const Ticks> TickChoices();

}  // namespace melvora

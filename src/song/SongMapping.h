#pragma once

#include <array>
#include <optional>
#include <string>

#include "chords/ChordResolution.h"
#include "chords/Qualities.h"
#include "song/ChordSymbol.h"

namespace melvora::song {

// The qualities a family plays in one-finger mode, each with the ticks that give it there, as
// the chord resolution answers for the boxes a user can tick.
class FamilyOffer {
public:
    FamilyOffer(int family, const ChordTable& table);
    int Family() const { return family_; }
    // The ticks giving `quality` on this family; none where it has no keys for it.
    std::optional<Ticks> TicksFor(QualityId quality) const;

private:
    int family_;
    std::array<std::optional<Ticks>, 6> ticks_{};
};

// One symbol turned into what the family plays: the window's own resolution of a click on the
// root's key (column 1..12) with the ticks of the nearest quality the family offers.
struct MappedChord {
    int rootColumn = 1;
    Ticks ticks;
    ResolvedChord chord;
    ChordValues values;   // the same chord as values
    std::string written;  // the symbol read, in the program's spelling (Latin-1)
    std::string reason;   // UTF-8; empty where the family plays the symbol exactly
};

MappedChord MapChord(const ChordSymbol& symbol, const FamilyOffer& offer, const ChordTable& table);

// The chord symbol the window writes for `chord` ("Cm7"), Latin-1.
std::string ShownSymbol(const ResolvedChord& chord);

}  // namespace melvora::song

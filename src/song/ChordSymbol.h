#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chords/Qualities.h"
#include "song/NoteNames.h"

namespace melvora::song {

// The chord kinds a song's symbols are read as: the program's own qualities first, then the
// common ones the one-finger mode has no keys for.
enum class SymbolKind : int {
    Major,
    Minor,
    Seventh,
    MinorSeventh,
    MajorSeventh,
    Diminished,
    HalfDiminished,
    DiminishedSeventh,
    Sixth,
    MinorSixth,
    SixNine,
    SuspendedSecond,
    SuspendedFourth,
    SeventhSuspended,
    AddNine,
    Ninth,
    MinorNinth,
    MajorNinth,
    Eleventh,
    MinorEleventh,
    Thirteenth,
    Augmented,
    Fifth,
};

// One kind: how the program writes it after the chord's name (Latin-1), the spellings read as
// it (UTF-8, each exactly), and the program's qualities that stand for it, nearest first; the
// program's own qualities name just themselves.
struct SymbolForm {
    SymbolKind kind;
    std::string_view written;
    std::vector<std::string_view> spellings;
    std::vector<QualityId> nearest;
    bool own = false;  // one of the program's qualities (Qualities())
};

// Every kind, in the order of SymbolKind.
std::span<const SymbolForm> SymbolForms();
const SymbolForm& FormOf(SymbolKind kind);

// A chord symbol read: root and bass as pitch classes (bass -1 for none).
struct ChordSymbol {
    int root = 0;
    SymbolKind kind = SymbolKind::Major;
    int bass = -1;
    bool letterH = false;  // root or bass written with H
    bool flatB = false;    // root or bass written as B with a flat

    bool operator==(const ChordSymbol&) const = default;
};

// The symbol `token` (UTF-8, no spaces) as read with `naming`; false when it is none.
bool ReadSymbol(std::string_view token, BNaming naming, ChordSymbol& symbol);

// The symbol in the program's spelling (Latin-1): "Cm7", "C maj7", "D/Fis", "Ais6".
std::string Written(const ChordSymbol& symbol, const ChordTable& table);

}  // namespace melvora::song

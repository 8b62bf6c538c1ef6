/*
 * Turns one typed chord word into a ChordSymbol and writes a ChordSymbol back as text. Both
 * directions rest on one table: reading searches its UTF-8 spellings, writing takes its Latin-1
 * form by kind. ReadSymbol first has ReadNote take the root off the front, then matches what
 * remains as a suffix, with an optional bass after a slash.
 */
#include "song/ChordSymbol.h"

#include <array>
#include <cstddef>

namespace melvora::song {
namespace {

using enum SymbolKind;
using Q = QualityId;

const std::array<SymbolForm, 23>& Table() {
    // FormOf indexes this array by the enum's value, so the rows must stay in the order of
    // SymbolKind, and a new kind needs its row at the same position. "\xB0" and "7" are separate
    // literals because the hex escape would otherwise take in the 7 as a further digit.
    static const std::array<SymbolForm, 23> table{{
        {Major, "", {""}, {Q::Major}, true},
        {Minor, "m", {"m", "-", "min", "mi"}, {Q::Minor}, true},
        {Seventh, "7", {"7"}, {Q::Seventh}, true},
        {MinorSeventh, "m7", {"m7", "-7", "min7", "mi7"}, {Q::MinorSeventh, Q::Minor}, true},
        {MajorSeventh,
         " maj7",
         {"maj7", "Maj7", "MAJ7", "ma7", "j7", "M7", "\u0394", "\u03947", "\u2206", "\u22067"},
         {Q::MajorSeventh, Q::Major},
         true},
        {Diminished,
         "m\xB0",
         {"\u00B0", "dim", "m\u00B0", "\u00BA"},
         {Q::Diminished, Q::Minor},
         true},
        {HalfDiminished,
         "m7b5",
         {"m7b5", "m7\u266D5", "-7b5", "mi7b5", "min7b5", "m7(b5)", "\u00F8", "\u00F87", "\u00D8",
          "\u00D87"},
         {Q::Diminished, Q::MinorSeventh, Q::Minor}},
        {DiminishedSeventh,
         "\xB0"
         "7",
         {"\u00B07", "dim7", "\u00BA7"},
         {Q::Diminished, Q::Minor}},
        {Sixth, "6", {"6"}, {Q::Major}},
        {MinorSixth, "m6", {"m6", "-6", "min6", "mi6"}, {Q::Minor}},
        {SixNine, "6/9", {"6/9", "69"}, {Q::Major}},
        {SuspendedSecond, "sus2", {"sus2"}, {Q::Major}},
        {SuspendedFourth, "sus4", {"sus4", "sus"}, {Q::Major}},
        {SeventhSuspended, "7sus4", {"7sus4", "7sus"}, {Q::Seventh}},
        {AddNine, "add9", {"add9", "add2"}, {Q::Major}},
        {Ninth, "9", {"9"}, {Q::Seventh}},
        {MinorNinth, "m9", {"m9", "-9", "min9", "mi9"}, {Q::MinorSeventh, Q::Minor}},
        {MajorNinth,
         " maj9",
         {"maj9", "Maj9", "j9", "M9", "\u03949", "\u22069"},
         {Q::MajorSeventh, Q::Major}},
        {Eleventh, "11", {"11"}, {Q::Seventh}},
        {MinorEleventh, "m11", {"m11", "-11", "min11", "mi11"}, {Q::MinorSeventh, Q::Minor}},
        {Thirteenth, "13", {"13"}, {Q::Seventh}},
        {Augmented, "+", {"+", "aug", "+5"}, {Q::Major}},
        {Fifth, "5", {"5"}, {Q::Major}},
    }};
    return table;
}

// Matches the whole suffix and minds the case: "M7" is a major seventh, "m7" a minor one, and an
// empty suffix finds Major. The pointer leads into the static table, so it stays valid.
const SymbolForm* FormSpelled(std::string_view suffix) {
    for (const SymbolForm& form : Table())
        for (std::string_view spelling : form.spellings)
            if (spelling == suffix) return &form;
    return nullptr;
}

}  // namespace

std::span<const SymbolForm> SymbolForms() {
    return Table();
}

const SymbolForm& FormOf(SymbolKind kind) {
    return Table()[static_cast<std::size_t>(kind)];
}

bool ReadSymbol(std::string_view token, BNaming naming, ChordSymbol& symbol) {
    const NoteRead root = ReadNote(token, naming);
    if (root.length == 0) return false;
    std::string_view rest = token.substr(static_cast<std::size_t>(root.length));
    const SymbolForm* form = FormSpelled(rest);  // whole, so that "6/9" is no slash chord
    NoteRead bass;
    if (!form) {
        // The last slash is the split, so "C6/9/G" gives the suffix "6/9" and the bass G.
        const std::size_t slash = rest.rfind('/');
        if (slash == std::string_view::npos) return false;
        const std::string_view bassText = rest.substr(slash + 1);
        bass = ReadNote(bassText, naming);
        // The bass must be a bare note name: "C/Gm" fails here, as ReadNote takes only one of the
        // two bytes.
        if (bass.length == 0 || static_cast<std::size_t>(bass.length) != bassText.size())
            return false;
        form = FormSpelled(rest.substr(0, slash));
        if (!form) return false;
    }
    // The caller's symbol is written only here, so a failed read leaves it as it was. No bass has
    // to be -1, since 0 is the pitch class of C.
    symbol = {root.pitch, form->kind, bass.length ? bass.pitch : -1, root.letterH || bass.letterH,
              root.flatB || bass.flatB};
    return true;
}

std::string Written(const ChordSymbol& symbol, const ChordTable& table) {
    std::string text = ChordNameOf(symbol.root, table) + std::string(FormOf(symbol.kind).written);
    if (symbol.bass >= 0) text += "/" + ChordNameOf(symbol.bass, table);
    return text;
}

}  // namespace melvora::song

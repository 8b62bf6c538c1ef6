/*
 * Finds what a family can play for a chord symbol and puts the difference into words. A
 * FamilyOffer gathers the family's qualities once by trying the tick choices; MapChord then
 * resolves the first of the symbol's nearest qualities on offer, and Reason explains what was
 * replaced or left out.
 */
#include "song/SongMapping.h"
#include "chords/Latin1.h"

#include <cstddef>

namespace melvora::song {
namespace {

std::size_t IndexOf(QualityId quality) {
    return static_cast<std::size_t>(quality);
}

// Why the family's chord differs from the symbol, in words; empty where it does not.
std::string Reason(const ChordSymbol& symbol, QualityId played, const ChordTable& table) {
    const SymbolForm& form = FormOf(symbol.kind);
    std::string why;
    // A kind outside the program's own qualities gets a reason in each case, an own one only when
    // another quality is played for it. The leading space of a form such as " maj9" is cut for the
    // sentence.
    if (!form.own || form.nearest.front() != played) {
        why = form.own
                  ? Utf8FromLatin1(QualityOf(form.nearest.front()).word) + " fehlt bei dieser Marke"
                  : Utf8FromLatin1(form.written.substr(form.written.starts_with(' ') ? 1 : 0)) +
                        " gibt es im Einfinger-Modus nicht";
    }
    // A bass equal to the root, as in "C/C", is not mentioned.
    if (symbol.bass >= 0 && symbol.bass != symbol.root) {
        if (!why.empty()) why += "; ";
        why += "der Bass " + KeyNameOf(symbol.bass, table) + " bleibt weg";
    }
    return why;
}

}  // namespace

FamilyOffer::FamilyOffer(int family, const ChordTable& table) : family_(family) {
    // Probes column 1 only; MapChord uses the ticks found there for every root. Where several
    // choices give the same quality, the first one stays.
    for (const Ticks& ticks : TickChoices()) {
        ResolvedChord chord;
        ChordValues values;
        ResolveChord({family, 1, ticks.minor, ticks.seventh, ticks.majorSeventh}, table, chord,
                     values);
        if (!ticks_[IndexOf(values.quality)]) ticks_[IndexOf(values.quality)] = ticks;
    }
}

std::optional<Ticks> FamilyOffer::TicksFor(QualityId quality) const {
    return ticks_[IndexOf(quality)];
}

MappedChord MapChord(const ChordSymbol& symbol, const FamilyOffer& offer, const ChordTable& table) {
    MappedChord mapped;
    mapped.rootColumn = Transposed(symbol.root, 0) + 1;
    mapped.written = Written(symbol, table);
    // Major and the default ticks remain if no quality in the list is offered. For "m7" the loop
    // tries MinorSeventh, then Minor.
    QualityId played = QualityId::Major;
    for (QualityId quality : FormOf(symbol.kind).nearest) {
        if (const auto ticks = offer.TicksFor(quality)) {
            mapped.ticks = *ticks;
            played = quality;
            break;
        }
    }
    const Ticks& t = mapped.ticks;
    ResolveChord({offer.Family(), mapped.rootColumn, t.minor, t.seventh, t.majorSeventh}, table,
                 mapped.chord, mapped.values);
    mapped.reason = Reason(symbol, played, table);
    // The symbol in front makes the text differ by chord, so "C6" and "G6" get separate notes on
    // the sheet.
    if (!mapped.reason.empty())
        mapped.reason = Utf8FromLatin1(mapped.written) + " \u2192 " +
                        Utf8FromLatin1(ShownSymbol(mapped.chord)) + ": " + mapped.reason;
    return mapped;
}

std::string ShownSymbol(const ResolvedChord& chord) {
    return chord.chordName + chord.suffix;
}

}  // namespace melvora::song

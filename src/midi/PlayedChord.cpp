#include "midi/PlayedChord.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace melvora {
namespace {

using Notes = std::vector<int>;

bool Selectable(const Recognition& r) {
    return r.kind == RecognitionKind::Fingering || r.kind == RecognitionKind::FullChord;
}

int PitchClasses(const Notes& notes) {
    unsigned mask = 0;
    for (int n : notes) mask |= 1u << (n % 12);
    return std::popcount(mask);
}

// Both ascending.
Notes Without(const Notes& all, const Notes& some) {
    Notes rest;
    std::set_difference(all.begin(), all.end(), some.begin(), some.end(), std::back_inserter(rest));
    return rest;
}

Notes Joined(const Notes& a, const Notes& b) {
    Notes both;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

bool SameChord(const Recognition& a, const Recognition& b) {
    return a.rootColumn == b.rootColumn && a.minor == b.minor && a.seventh == b.seventh &&
           a.majorSeventh == b.majorSeventh;
}

// Keys that went down just after a chord was taken, close above or among its keys: the chord
// was struck a little unevenly, and the whole is the chord meant. A key further up is a melody
// that began with the chord.
bool CompletesTheChord(const SettledNotes& n) {
    constexpr int Octave = 12;
    return n.extending && n.chordWhole && !n.chordKeys.empty() &&
           n.pressed.back() <= n.chordKeys.back() + Octave;
}

bool IsMelodyNote(const SettledNotes& n) {
    return n.chordWhole && !n.chordKeys.empty() && n.pressed.size() == 1 &&
           n.pressed.front() > n.chordKeys.back();
}

PlayedChord Taken(const Recognition& r, const Notes& keys, const Notes& held) {
    return {PlayedChord::Take, r, keys, Without(held, keys)};
}

}  // namespace

PlayedChord ReadPlayedChord(const ChordTable& table, int family, const SettledNotes& n) {
    if (n.pressed.empty()) return {};
    const Recognition whole = RecognizeChord(table, family, n.held);
    if (CompletesTheChord(n) && Selectable(whole) &&
        PitchClasses(n.held) > PitchClasses(n.chordKeys))
        return Taken(whole, n.held, n.held);
    if (IsMelodyNote(n)) return {};

    const Notes withCommonTones = Joined(n.pressed, n.chordKeys);
    const Notes* const candidates[] = {&n.held, &withCommonTones, &n.pressed};
    for (const Notes* keys : candidates) {
        const Recognition r = keys == &n.held ? whole : RecognizeChord(table, family, *keys);
        if (!Selectable(r)) continue;
        if (n.chordWhole && SameChord(r, RecognizeChord(table, family, n.chordKeys))) return {};
        return Taken(r, *keys, n.held);
    }
    // Nothing to select: a full chord the family lacks is named, of all keys or, when they make
    // none, of the keys pressed alone.
    if (whole.kind == RecognitionKind::NoChord && n.pressed.size() < n.held.size()) {
        const Recognition alone = RecognizeChord(table, family, n.pressed);
        if (alone.kind == RecognitionKind::LackingQuality)
            return {PlayedChord::Report, alone, n.pressed, Without(n.held, n.pressed)};
    }
    return {PlayedChord::Report, whole, n.held, {}};
}

}  // namespace melvora

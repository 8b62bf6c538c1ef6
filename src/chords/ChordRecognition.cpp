/*
 * Names the chord in a set of held notes by running the chord resolution backwards. RecognizeChord
 * first cleans the notes, then compares them with the keys of each selection the family allows.
 * Only when no fingering fits does it compare pitch classes with the full chord of each quality.
 * Either search fills the Recognition on its first success; otherwise the kind stays NoChord.
 */
#include "chords/ChordRecognition.h"

#include <algorithm>
#include <set>
#include <utility>

#include "chords/Qualities.h"

namespace melvora {
namespace {

int TickCount(const ChordSelection& s) {
    return s.minor + s.seventh + s.majorSeventh;
}

// True when the distinct held notes, moved together by whole octaves, are the picture positions.
bool IsOctaveShiftOf(const std::vector<int>& notes, const std::vector<int>& positions) {
    // Both lists must be ascending, as they are compared pair by pair. Equal sizes also make the
    // first position exist when there is a first note.
    if (notes.size() != positions.size() || notes.empty()) return false;
    const int shift = notes[0] - (PictureLowestNote + positions[0]);
    // For positions 0, 4, 7, notes 12 above them all match; the inversion 4, 7, 12 starts with a
    // shift of 4 and fails.
    if (shift % 12 != 0) return false;
    for (std::size_t i = 1; i < notes.size(); ++i)
        if (notes[i] - (PictureLowestNote + positions[i]) != shift) return false;
    return true;
}

std::string HeldNames(const ChordTable& table, const std::vector<int>& notes) {
    std::string names;
    std::set<int> named;
    for (int note : notes) {
        const int pitchClass = note % 12;
        // The name is added at a pitch class's first, lowest note: 48, 52, 60 give columns 1 and 5
        // once each.
        if (!named.insert(pitchClass).second) continue;
        if (!names.empty()) names += ',';
        names += table.TextAt(ChordTable::KeyRow, pitchClass + 1);
    }
    return names;
}

// The pitch classes of the notes as bits: bit i set for pitch class i.
int PitchClassMask(const std::vector<int>& notes) {
    // Octaves and order vanish here: 60, 64, 67 and 64, 67, 72 both set bits 0, 4 and 7, which is
    // 145.
    int mask = 0;
    for (int note : notes) mask |= 1 << (note % 12);
    return mask;
}

int QualityMask(const Quality& q, int root) {
    int mask = 0;
    for (int interval : q.Intervals()) mask |= 1 << ((root + interval) % 12);
    return mask;
}

ChordValues Resolve(const ChordTable& table, ChordSelection selection) {
    ResolvedChord chord;
    ChordValues values;
    ResolveChord(selection, table, chord, values);
    return values;
}

// BuildResultTexts takes the quality word from the suffix, so root name and suffix are all it
// needs here.
void Describe(const ChordTable& table, int rootColumn, std::string_view suffix, Recognition& r) {
    ResolvedChord words;
    words.chordName = table.TextAt(ChordTable::NameRow, rootColumn);
    words.suffix = suffix;
    words.qualityLabel = "Dur";
    BuildResultTexts(words);
    r.symbol = words.chordName + words.suffix;
    r.quality = words.qualityLabel;
}

bool FindFingering(const ChordTable& table, int family, const std::vector<int>& notes,
                   Recognition& r) {
    const std::vector<FingeringCandidate> candidates = FamilySelections(table, family);
    std::vector<const FingeringCandidate*> matches;
    // `matches` points into `candidates`, which must not change or go away while `best` is in use.
    for (const FingeringCandidate& c : candidates)
        if (IsOctaveShiftOf(notes, c.positions)) matches.push_back(&c);
    const FingeringCandidate* best = PreferredFingering(matches);
    if (!best) return false;
    r.kind = RecognitionKind::Fingering;
    // Columns above 12 fold back onto the first octave: 13 becomes 1 and 17 becomes 5.
    r.rootColumn = (best->selection.rootIndex - 1) % 12 + 1;
    r.minor = best->selection.minor;
    r.seventh = best->selection.seventh;
    r.majorSeventh = best->selection.majorSeventh;
    // The suffix comes from the resolved quality, not from the ticks, because families read the
    // same ticks differently: minor with seventh is Diminished for Honer.
    Describe(table, r.rootColumn, QualityOf(Resolve(table, best->selection).quality).suffix, r);
    return true;
}

bool FindFullChord(const ChordTable& table, int family, const std::vector<int>& notes,
                   Recognition& r) {
    const int held = PitchClassMask(notes);
    // A family offers a quality when the boxes asking for it resolve to it.
    for (const Quality& q : Qualities()) {
        // When several readings share the same pitch classes, the earlier quality wins, then the
        // lower root. The first match ends the search, whether the family offers it or not.
        for (int root = 0; root < 12; ++root) {
            if (QualityMask(q, root) != held) continue;
            const ChordSelection asked{family, root + 1, q.ticks.minor, q.ticks.seventh,
                                       q.ticks.majorSeventh};
            // The family may ignore a tick or give it another meaning, so the quality is resolved
            // and compared. A major seventh asked of Yamaha resolves without it and counts as
            // lacking.
            const bool offered = Resolve(table, asked).quality == q.id;
            r.kind = offered ? RecognitionKind::FullChord : RecognitionKind::LackingQuality;
            r.rootColumn = root + 1;
            if (offered) {
                r.minor = q.ticks.minor;
                r.seventh = q.ticks.seventh;
                r.majorSeventh = q.ticks.majorSeventh;
            }
            Describe(table, r.rootColumn, q.suffix, r);
            return true;
        }
    }
    return false;
}

}  // namespace

// Different columns can light the same keys, as the resolution moves roots by an octave: Yamaha's
// columns 1 and 13 both read column 13. Such ties are left in for PreferredFingering to settle.
std::vector<FingeringCandidate> FamilySelections(const ChordTable& table, int family) {
    std::vector<FingeringCandidate> out;
    for (int root = 1; root <= PictureKeys; ++root) {
        for (const Ticks& t : TickChoices()) {
            // Other families ignore this tick in the resolution, so it would only add duplicates.
            if (t.majorSeventh && family != Roland) continue;
            const ChordSelection s{family, root, t.minor, t.seventh, t.majorSeventh};
            const ChordValues values = Resolve(table, s);
            std::vector<int> keys(values.Keys().begin(), values.Keys().end());
            // The keys arrive in slot order, but IsOctaveShiftOf needs them ascending.
            std::sort(keys.begin(), keys.end());
            out.push_back({s, std::move(keys)});
        }
    }
    return out;
}

const FingeringCandidate* PreferredFingering(const std::vector<const FingeringCandidate*>& ties) {
    const FingeringCandidate* best = nullptr;
    for (const FingeringCandidate* c : ties) {
        if (!best) {
            best = c;
            continue;
        }
        const auto rank = [](const FingeringCandidate* x) {
            // Pairs compare the root first, so column 1 with two ticks beats column 13 with none.
            return std::pair(x->selection.rootIndex, TickCount(x->selection));
        };
        if (rank(c) < rank(best)) best = c;
    }
    // Null when there were no ties, which FindFingering reports as no match.
    return best;
}

Recognition RecognizeChord(const ChordTable& table, int family, const std::vector<int>& notes) {
    std::vector<int> held;
    for (int note : notes)
        if (note >= 0 && note <= 127) held.push_back(note);
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());

    Recognition r;
    r.heldNames = HeldNames(table, held);
    if (held.empty()) return r;
    // Fingerings go first because they may hold fewer notes than a full chord: without ticks a
    // selection lights just its root key, so one held note can already be a chord.
    if (FindFingering(table, family, held, r)) return r;
    if (FindFullChord(table, family, held, r)) return r;
    return r;
}

}  // namespace melvora

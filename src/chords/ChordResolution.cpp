#include "chords/ChordResolution.h"

#include <algorithm>

#include "chords/Qualities.h"

namespace melvora {
namespace {

// One option step: which slots form the key list (1-based, in order, 0 ends the list), the
// quality it gives, and the slots it flags. A step with no slots does not exist for that family.
struct OptionStep {
    int keySlots[NoteSlots];
    QualityId quality;
    int flagSlots[NoteSlots];
};

using enum QualityId;

struct FamilyRows {
    int slotRows[3];  // table rows of slots 2, 3, 4
    int lowestRoot;   // below it the root moves up an octave
    int highestRoot;  // above it (after moving up) the root moves down an octave
    OptionStep seventh, minor, minorSeventh, majorSeventh;
};

const FamilyRows SlotRows[] = {
    /* Yamaha */ {{4, 6, 0},
                  3,
                  17,
                  {{2, 1}, Seventh, {2}},
                  {{3, 1}, Minor, {3}},
                  {{3, 2, 1}, MinorSeventh, {2, 3}},
                  {{}, Major, {}}},
    /* Casio */
    {{12, 10, 8},
     1,
     12,
     {{1, 2, 3}, Seventh, {2, 3}},
     {{1, 2}, Minor, {2}},
     {{1, 2, 3, 4}, MinorSeventh, {4}},
     {{}, Major, {}}},
    /* Roland */
    {{15, 14, 16},
     3,
     14,
     {{2, 1}, Seventh, {2}},
     {{1, 3}, Minor, {3}},
     {{2, 1, 3}, MinorSeventh, {2, 3}},
     {{4, 1}, MajorSeventh, {4}}},
    /* Honer */
    {{4, 6, 0},
     3,
     17,
     {{2, 1}, Seventh, {2}},
     {{3, 1}, Minor, {3}},
     {{3, 2, 1}, Diminished, {2, 3}},
     {{}, Major, {}}},
};

// The root key alone, before any option.
constexpr OptionStep RootOnly{{1}, Major, {1}};

// Applies `step` where the family has it and returns the step that now makes the key list.
const OptionStep* Apply(const OptionStep& step, ResolvedChord& chord, const OptionStep* last) {
    if (step.keySlots[0] == 0) return last;
    chord.keyList.clear();
    for (int slot : step.keySlots) {
        if (slot == 0) break;
        if (!chord.keyList.empty()) chord.keyList += ',';
        chord.keyList += chord.slotKeys[slot - 1];
    }
    chord.suffix = QualityOf(step.quality).suffix;
    for (int slot : step.flagSlots)
        if (slot != 0) chord.slotFlags[slot - 1] = true;
    return &step;
}

bool InTable(int family, int root) {
    return family >= Yamaha && family <= Honer && root >= 1 && root <= PictureKeys;
}

// The values of the chord that `step` last made of the slot keys, on the clicked root `clicked`.
ChordValues ValuesOf(const OptionStep& step, const ResolvedChord& chord, const ChordTable& table,
                     int clicked) {
    ChordValues values;
    values.root = (clicked - 1) % 12 + 1;
    values.quality = step.quality;
    for (int slot : step.keySlots) {
        if (slot == 0) break;
        const int position = KeyPosition(table, chord.slotKeys[slot - 1]);
        if (position >= 0) values.keys[values.keyCount++] = position;
    }
    return values;
}

// The resolution itself; the values only where they are asked for (their keys cost a search of
// the picture's names).
int Resolve(const ChordSelection& selection, const ChordTable& table, ResolvedChord& chord,
            ChordValues* values) {
    if (values) *values = ChordValues{};
    chord.keyList.clear();
    chord.chordName.clear();
    chord.suffix.clear();
    chord.slotFlags.fill(false);

    const int family = selection.brandFamily;
    if (!InTable(family, selection.rootIndex)) {
        chord.slotKeys.fill("");
        BuildResultTexts(chord);
        return selection.rootIndex;
    }
    const FamilyRows& rows = SlotRows[family];

    // The name is the clicked root's; the keys are read an octave away where the family says.
    chord.chordName = table.TextAt(ChordTable::NameRow, selection.rootIndex);
    const int root = RootInFamilyRange(family, selection.rootIndex);

    chord.slotKeys[0] = table.TextAt(ChordTable::KeyRow, root);
    for (int slot = 1; slot < NoteSlots; ++slot)
        chord.slotKeys[slot] = table.TextAt(rows.slotRows[slot - 1], root);

    chord.keyList = chord.slotKeys[0];
    chord.slotFlags[0] = true;

    const OptionStep* last = &RootOnly;
    if (selection.seventh) last = Apply(rows.seventh, chord, last);
    if (selection.minor) last = Apply(rows.minor, chord, last);
    if (selection.minor && selection.seventh) last = Apply(rows.minorSeventh, chord, last);
    if (family == Roland && selection.majorSeventh) last = Apply(rows.majorSeventh, chord, last);

    BuildResultTexts(chord);
    if (values) *values = ValuesOf(*last, chord, table, selection.rootIndex);
    return root;
}

}  // namespace

int RootInFamilyRange(int family, int root) {
    if (!InTable(family, root)) return root;
    const FamilyRows& rows = SlotRows[family];
    if (root < rows.lowestRoot) return root + 12;
    if (root > rows.highestRoot) return root - 12;
    return root;
}

int ResolveChord(const ChordSelection& selection, const ChordTable& table, ResolvedChord& chord) {
    return Resolve(selection, table, chord, nullptr);
}

int ResolveChord(const ChordSelection& selection, const ChordTable& table, ResolvedChord& chord,
                 ChordValues& values) {
    return Resolve(selection, table, chord, &values);
}

void BuildResultTexts(ResolvedChord& chord) {
    chord.titleText = "QTB-Akkord\r" + chord.chordName + chord.suffix;
    std::string keys = chord.keyList;
    keys.erase(std::remove(keys.begin(), keys.end(), '\''), keys.end());
    chord.keysText = "Taste(n)\r" + keys;
    const Quality* quality = QualityOfSuffix(chord.suffix);
    chord.qualityLabel = (quality ? *quality : QualityOf(Major)).word;
}

}  // namespace melvora

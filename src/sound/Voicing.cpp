/*
 * Turns a chord-table column and a quality into MIDI notes.
 */
#include "sound/Voicing.h"

namespace melvora {

std::vector<int> VoiceChord(int rootColumn, QualityId quality) {
    if (rootColumn < 1 || rootColumn > PictureKeys) return {};
    // Columns past 12 wrap around: column 13 gives 48 + 12 % 12 = 48, as column 1 does.
    const int root = LowestRoot + (rootColumn - 1) % 12;
    std::vector<int> notes;
    for (int step : QualityOf(quality).Intervals()) notes.push_back(root + step);
    return notes;
}

std::vector<int> ChordNotes(const ChordValues& chord) {
    return VoiceChord(chord.root, chord.quality);
}

}  // namespace melvora

#pragma once

#include <vector>

#include "chords/ChordRecognition.h"
#include "chords/ChordTable.h"
#include "midi/MidiInput.h"

namespace melvora {

// What settled keys are taken for.
struct PlayedChord {
    enum Kind {
        Take,    // select `recognition`, read from `keys`
        Keep,    // the chord shown stays: a melody note over it, or the same chord again
        Report,  // nothing to select; the status says `recognition` (NoChord or LackingQuality)
    };
    Kind kind = Keep;
    Recognition recognition;
    std::vector<int> keys;     // the held keys the chord was read from
    std::vector<int> ignored;  // held keys left out of it
};

// The chord the player means by the keys just pressed, with the held keys that belong to it:
// - a single key pressed above every key of the chord taken last, while that chord is still
//   held whole, is a melody note: the chord stays;
// - keys pressed within MidiInput::RollMilliseconds after a chord was taken, at most an octave
//   above its top, that make with it a bigger chord replace it (a chord struck unevenly);
// - else the first of these that is a chord the family offers: every held key; the keys
//   pressed with the held keys of the chord taken last (its common tones, leaving out a held
//   bass or a stuck note); the keys pressed alone (over a bass or notes that make a chord the
//   family lacks, or none). A chord equal to the one still held whole is kept.
PlayedChord ReadPlayedChord(const ChordTable& table, int family, const SettledNotes& notes);

}  // namespace melvora

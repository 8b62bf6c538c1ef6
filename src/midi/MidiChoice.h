#pragma once

#include <optional>
#include <string>
#include <vector>

#include "midi/HeldNotes.h"
#include "midi/MidiPort.h"

namespace melvora {

// What the user chose in the MIDI dialog. Port names are the MIDI system's (UTF-8); an empty
// name is "keine".
struct MidiChoice {
    std::string source;
    std::string destination;
    // HeldNotes::AllButDrums "alle außer 10", HeldNotes::AllChannels "alle", or 1..16.
    int inputChannel = HeldNotes::AllButDrums;
    int outputChannel = 1;  // 1..16
    bool sendKeys = false;  // "Einfinger-Tasten senden"
    // Keys below this MIDI note are the chord keys, the others are left to the melody; 0 for
    // "ganze Tastatur".
    int splitNote = 0;
    // "Gespielte Akkorde ansagen": a screen reader says each chord played in.
    bool speakChords = true;

    bool operator==(const MidiChoice&) const = default;
};

// The dialog "MIDI-Verbindung": shows the ports found just now and the current choice; gives
// the new choice, or nothing when the user cancels.
class MidiDialog {
public:
    virtual ~MidiDialog() = default;
    virtual std::optional<MidiChoice> Ask(const std::vector<MidiEndpoint>& sources,
                                          const std::vector<MidiEndpoint>& destinations,
                                          const MidiChoice& current, bool available) = 0;
};

// Where the choice is kept between runs; Load gives nothing until a choice was saved. Save gives
// nothing when the choice is kept, else the cause in a word or two (UTF-8), for the status.
class MidiSettings {
public:
    virtual ~MidiSettings() = default;
    virtual std::optional<MidiChoice> Load() = 0;
    virtual std::string Save(const MidiChoice& choice) = 0;
};

}  // namespace melvora

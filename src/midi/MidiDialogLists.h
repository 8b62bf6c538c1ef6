#pragma once

#include <array>
#include <string>
#include <vector>

#include "midi/MidiChoice.h"
#include "midi/MidiPort.h"

namespace melvora {

// The lists of the dialog "MIDI-Verbindung", whatever draws it: their texts (UTF-8), what each
// item means and which one the current choice picks, so that every edition offers the same.
struct MidiDialogItem {
    std::string text;
    std::string port;  // the port lists: the port's name, empty for "keine"
    int value = 0;     // the channel and chord-key lists
};

struct MidiDialogList {
    std::string label;  // with '&' before its shortcut letter
    std::string name;   // for assistive technology: tells the two "Kanal" rows apart
    std::vector<MidiDialogItem> items;
    int chosen = 0;  // the current choice's item
};

// The rows in their order, which is the order of Tab.
enum MidiDialogRow : int {
    SourceRow,
    InputChannelRow,
    SplitRow,
    DestinationRow,
    OutputChannelRow,
    MidiDialogRows
};

using MidiDialogLists = std::array<MidiDialogList, MidiDialogRows>;

inline constexpr const char* MidiDialogTitle = "MIDI-Verbindung";
inline constexpr const char* SendKeysLabel = "Einfinger-Tasten &senden";
inline constexpr const char* SendKeysName = "Einfinger-Tasten senden";

MidiDialogLists MakeMidiDialogLists(const std::vector<MidiEndpoint>& sources,
                                    const std::vector<MidiEndpoint>& destinations,
                                    const MidiChoice& current);

// The choice the items picked (an index per row; one out of range picks the first item).
MidiChoice ChoiceFromLists(const MidiDialogLists& lists,
                           const std::array<int, MidiDialogRows>& picked, bool sendKeys);

}  // namespace melvora

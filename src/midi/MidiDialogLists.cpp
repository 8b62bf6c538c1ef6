/*
 * Turns the current choice and the ports found into the dialog's five lists, and turns the picked
 * indices back into a choice. Each item carries its meaning beside its text, in `port` or in
 * `value`, so the way back never parses what is shown. Both directions address the lists by row,
 * and nothing is kept between the calls: the caller passes the same lists back with the indices.
 */
#include "midi/MidiDialogLists.h"

#include <algorithm>

#include "midi/HeldNotes.h"

namespace melvora {
namespace {

// The split points offered: from C (MIDI 36, the lowest key of a 61-key keyboard) to c'' (84).
constexpr int LowestSplit = 36, HighestSplit = 84;

// No match gives 0, the same as a match on the first item, so a caller that must tell them apart
// needs a check of its own.
int IndexWhere(const std::vector<MidiDialogItem>& items, auto matches) {
    const auto it = std::find_if(items.begin(), items.end(), matches);
    return it == items.end() ? 0 : static_cast<int>(it - items.begin());
}

int IndexOfValue(const std::vector<MidiDialogItem>& items, int value) {
    return IndexWhere(items, [value](const MidiDialogItem& i) { return i.value == value; });
}

// "keine" first (an empty name), then the ports found; a remembered port that is not there now
// stays in the list, marked, so that confirming the dialog does not lose it.
MidiDialogList PortList(const std::vector<MidiEndpoint>& ports, const std::string& current,
                        const char* label, const char* name) {
    MidiDialogList list{label, name, {{"keine", "", 0}}, 0};
    // An empty name needs no marked entry, as "keine" already stands for it.
    bool found = current.empty();
    for (const MidiEndpoint& p : ports) {
        list.items.push_back({p.name, p.name, 0});
        found = found || p.name == current;
    }
    // Only the text carries the mark; `port` keeps the bare name, which the search below and the
    // way back rely on.
    if (!found) list.items.push_back({current + " (nicht gefunden)", current, 0});
    list.chosen =
        IndexWhere(list.items, [&](const MidiDialogItem& i) { return i.port == current; });
    return list;
}

MidiDialogList ChannelList(bool withAll, int current, const char* label, const char* name) {
    MidiDialogList list{label, name, {}, 0};
    if (withAll) {
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the "e" of "er" would join \x9F.
        list.items.push_back(
            {"alle au\xC3\x9F"
             "er 10",
             "", HeldNotes::AllButDrums});
        list.items.push_back({"alle", "", HeldNotes::AllChannels});
    }
    for (int channel = 1; channel <= 16; ++channel)
        list.items.push_back({std::to_string(channel), "", channel});
    list.chosen = IndexOfValue(list.items, current);
    return list;
}

MidiDialogList SplitList(int current) {
    static const char* const names[] = {"c",   "cis", "d",   "dis", "e",   "f",
                                        "fis", "g",   "gis", "a",   "ais", "h"};
    MidiDialogList list{"Akkor&dtasten:", "Akkordtasten", {{"ganze Tastatur", "", 0}}, 0};
    for (int note = LowestSplit; note <= HighestSplit; ++note)
        list.items.push_back(
            {std::string("unter ") + names[note % 12] + " (Note " + std::to_string(note) + ")", "",
             note});
    // Index 0 is also right for "ganze Tastatur", hence the second test. A split of 30 is not
    // among 36 to 84, so "unter Note 30" is added at the end and chosen; 60 is found at index 25
    // as "unter c (Note 60)".
    if (IndexOfValue(list.items, current) == 0 && current != 0)
        list.items.push_back({"unter Note " + std::to_string(current), "", current});
    list.chosen = IndexOfValue(list.items, current);
    return list;
}

// The reference points into `list`. Item 0 must exist, which holds for each list built above.
const MidiDialogItem& Picked(const MidiDialogList& list, int index) {
    const bool inside = index >= 0 && index < static_cast<int>(list.items.size());
    return list.items[inside ? index : 0];
}

}  // namespace

MidiDialogLists MakeMidiDialogLists(const std::vector<MidiEndpoint>& sources,
                                    const std::vector<MidiEndpoint>& destinations,
                                    const MidiChoice& current) {
    // The order here must be that of MidiDialogRow, since ChoiceFromLists reads the lists by those
    // names.
    return {
        PortList(sources, current.source, "&Eingang:", "MIDI-Eingang"),
        ChannelList(true, current.inputChannel, "&Kanal:", "Kanal des Eingangs"),
        SplitList(current.splitNote),
        PortList(destinations, current.destination, "&Ausgang:", "MIDI-Ausgang"),
        ChannelList(false, current.outputChannel, "Ka&nal:", "Kanal des Ausgangs"),
    };
}

MidiChoice ChoiceFromLists(const MidiDialogLists& lists,
                           const std::array<int, MidiDialogRows>& picked, bool sendKeys) {
    MidiChoice c;
    c.source = Picked(lists[SourceRow], picked[SourceRow]).port;
    c.destination = Picked(lists[DestinationRow], picked[DestinationRow]).port;
    c.inputChannel = Picked(lists[InputChannelRow], picked[InputChannelRow]).value;
    c.outputChannel = Picked(lists[OutputChannelRow], picked[OutputChannelRow]).value;
    c.splitNote = Picked(lists[SplitRow], picked[SplitRow]).value;
    c.sendKeys = sendKeys;
    return c;
}

}  // namespace melvora

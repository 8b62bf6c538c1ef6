/*
 * Feeds sequences of MIDI events to HeldNotes and checks both what Apply reports for each event
 * and which notes are held at the end. The table covers channels, repeats and values out of range;
 * a separate test changes the channel filter while notes are down.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "midi/HeldNotes.h"

namespace melvora {
namespace {

MidiEvent On(int channel, int note) {
    return {MidiEvent::NoteOn, channel, note, 100};
}
MidiEvent Off(int channel, int note) {
    return {MidiEvent::NoteOff, channel, note, 0};
}
MidiEvent AllOff(int channel) {
    return {MidiEvent::AllNotesOff, channel, 0, 0};
}

// The filter is one of the HeldNotes constants or a channel number, and must be set before the
// events are applied. There is one entry in changes per event. The held notes are listed in
// ascending order whatever the order of playing: 64, 60, 67 gives {60, 64, 67}.
struct HeldCase {
    const char* name;
    int filter;
    std::vector<MidiEvent> events;
    std::vector<bool> changes;  // what Apply reports for each event
    std::vector<int> held;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages.
void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

// Apply reports whether the visible set of notes changed, not whether the event was valid. With
// note 60 down on channels 1 and 2, the second note-on reports false, and so does the release on
// channel 1, because channel 2 still holds it.
const HeldCase Cases[] = {
    {"ChordOnAnyChannel",
     HeldNotes::AllChannels,
     {On(1, 64), On(3, 60), On(16, 67)},
     {true, true, true},
     {60, 64, 67}},
    {"ReleasedNoteLeaves",
     HeldNotes::AllChannels,
     {On(1, 60), On(1, 64), Off(1, 60)},
     {true, true, true},
     {64}},
    {"SameNoteOnTwoChannelsCountsOnce",
     HeldNotes::AllChannels,
     {On(1, 60), On(2, 60), Off(1, 60)},
     {true, false, false},
     {60}},
    {"RepeatedNoteOnChangesNothing",
     HeldNotes::AllChannels,
     {On(5, 60), On(5, 60)},
     {true, false},
     {60}},
    {"ReleaseOfANoteNotHeld", HeldNotes::AllChannels, {Off(1, 60)}, {false}, {}},
    {"AllButDrumsLeavesOutChannelTen",
     HeldNotes::AllButDrums,
     {On(10, 36), On(1, 60), On(16, 64), Off(10, 36)},
     {false, true, true, false},
     {60, 64}},
    {"ReleaseOnAnotherChannelKeepsIt",
     HeldNotes::AllChannels,
     {On(1, 60), Off(2, 60)},
     {true, false},
     {60}},
    {"ChosenChannelOnly", 10, {On(10, 60), On(1, 64), On(10, 67)}, {true, false, true}, {60, 67}},
    {"AllNotesOffEndsOneChannel",
     HeldNotes::AllChannels,
     {On(1, 60), On(2, 64), AllOff(1)},
     {true, true, true},
     {64}},
    {"LowestAndHighestNotes",
     HeldNotes::AllChannels,
     {On(1, 127), On(1, 0)},
     {true, true},
     {0, 127}},
    {"OutOfRangeIgnored",
     HeldNotes::AllChannels,
     {On(0, 60), On(17, 60), On(1, 128)},
     {false, false, false},
     {}},
};

class HeldNotesTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldNotesTest, HoldsTheListedNotes) {
    const HeldCase& c = GetParam();
    HeldNotes held;
    held.SetChannelFilter(c.filter);
    std::vector<bool> changes;
    for (const MidiEvent& e : c.events) changes.push_back(held.Apply(e));
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(held.Notes(), c.held);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldNotesTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes are remembered per channel and the filter only selects among them: filter 2 shows 64
// alone, and going back to all channels brings 60 out again. Setting the same filter twice returns
// false, as does 17, which leaves the old filter in place.
TEST(HeldNotes, ChangingTheFilterShowsThatChannelsNotes) {
    HeldNotes held;
    held.Apply(On(1, 60));
    held.Apply(On(2, 64));
    EXPECT_TRUE(held.SetChannelFilter(2));
    EXPECT_EQ(held.Notes(), std::vector<int>{64});
    EXPECT_FALSE(held.SetChannelFilter(2));
    EXPECT_TRUE(held.SetChannelFilter(HeldNotes::AllChannels));
    EXPECT_EQ(held.Notes(), (std::vector<int>{60, 64}));
    EXPECT_FALSE(held.SetChannelFilter(17));
    EXPECT_EQ(held.ChannelFilter(), HeldNotes::AllChannels);
    held.Clear();
    EXPECT_TRUE(held.Notes().empty());
}

}  // namespace
}  // namespace melvora

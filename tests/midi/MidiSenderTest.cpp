/*
 * Checks the exact bytes a MidiSender writes to a fake port and the state of the fake timer that
 * limits how long keys are held. A test calls SendKeys with picture positions, then compares
 * port.sent with the expected note-ons and note-offs in order. The port keeps adding to that list,
 * so a test that cares only about a later step clears it first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FakeMidi.h"
#include "midi/MidiSender.h"

namespace melvora {
namespace {

using Messages = std::vector<std::vector<std::uint8_t>>;

// Picture position p is MIDI note 36 + p: c is 36 (C2), e' is 52.
std::uint8_t NoteAt(int position) {
    return static_cast<std::uint8_t>(36 + position);
}

// The sender is built on the port and timer, so both are declared before it: members are
// constructed in the order of their declaration.
class MidiSenderTest : public ::testing::Test {
protected:
    FakeMidiPort port;
    FakeTimer timer;
    MidiSender sender{port, timer};
};

TEST_F(MidiSenderTest, PressesTheKeysOnChannelOneAndHoldsThemForAWhile) {
    sender.SendKeys({10, 12});  // ais, c'
    EXPECT_EQ(port.sent, (Messages{{0x90, NoteAt(10), 100}, {0x90, NoteAt(12), 100}}));
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.lastMilliseconds, 300);
    EXPECT_TRUE(sender.Sounding());
}

TEST_F(MidiSenderTest, TheNextChordLetsGoOfTheLastFirst) {
    sender.SendKeys({0, 16});
    port.sent.clear();
    sender.SendKeys({4});
    // Positions 0 and 16 are notes 36 and 52; both note-offs come before the note-on for 36 + 4 =
    // 40.
    EXPECT_EQ(port.sent, (Messages{{0x80, 36, 64}, {0x80, 52, 64}, {0x90, 40, 100}}));
}

TEST_F(MidiSenderTest, TheSameKeysStillDownAreLetGoAndStruckAgain) {
    sender.SendKeys({3, 5});
    sender.SendKeys({3, 5});  // the same key clicked again within the hold time
    EXPECT_EQ(port.sent, (Messages{{0x90, NoteAt(3), 100},
                                   {0x90, NoteAt(5), 100},
                                   {0x80, NoteAt(3), 64},
                                   {0x80, NoteAt(5), 64},
                                   {0x90, NoteAt(3), 100},
                                   {0x90, NoteAt(5), 100}}));
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.lastMilliseconds, 300);  // held the whole time from the second press
}

TEST_F(MidiSenderTest, TimeUpLetsGoOnce) {
    sender.SendKeys({2, 5});
    port.sent.clear();
    sender.ReleaseAll();  // what the release timer calls
    EXPECT_EQ(port.sent, (Messages{{0x80, NoteAt(2), 64}, {0x80, NoteAt(5), 64}}));
    EXPECT_FALSE(timer.running);
    EXPECT_FALSE(sender.Sounding());
    port.sent.clear();
    sender.ReleaseAll();  // at exit, after the timer already did
    EXPECT_TRUE(port.sent.empty());
}

TEST_F(MidiSenderTest, ChosenChannelAndTheChannelTheKeysWereSentOn) {
    sender.SetChannel(10);
    sender.SendKeys({7});
    sender.SetChannel(3);
    sender.SendKeys({9});
    // The low half of the status byte is the channel minus one, so channel 10 gives 0x99. The
    // note-off for position 7 still goes out as 0x89 although channel 3 is chosen by then; on the
    // new channel it would leave the note sounding.
    EXPECT_EQ(port.sent,
              (Messages{{0x99, NoteAt(7), 100}, {0x89, NoteAt(7), 64}, {0x92, NoteAt(9), 100}}));
    // Channels outside 1 to 16 are ignored and the last valid one stays.
    sender.SetChannel(0);
    sender.SetChannel(17);
    EXPECT_EQ(sender.Channel(), 3);
}

TEST_F(MidiSenderTest, NothingToPressSendsNothing) {
    sender.SendKeys({});
    sender.SendKeys({-1, 17});
    EXPECT_TRUE(port.sent.empty());
    EXPECT_FALSE(timer.running);
}

}  // namespace
}  // namespace melvora

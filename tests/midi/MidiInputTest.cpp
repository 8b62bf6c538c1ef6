#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FakeMidi.h"
#include "midi/MidiInput.h"

namespace melvora {
namespace {

class MidiInputTest : public ::testing::Test {
protected:
    void Feed(const std::vector<std::uint8_t>& bytes) { input.Feed(bytes.data(), bytes.size()); }

    FakeTimer timer;
    MidiInput input{timer};
};

using Notes = std::vector<int>;

TEST_F(MidiInputTest, EachKeyDownRestartsTheWaitAndTheStillSetIsHandedOn) {
    Feed({0x90, 60, 100});
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.lastMilliseconds, 40);
    Feed({0x90, 64, 100});
    Feed({0x90, 67, 100});
    EXPECT_EQ(timer.starts, 3);
    const SettledNotes settled = input.Settle();
    EXPECT_EQ(settled.held, (Notes{60, 64, 67}));
    EXPECT_EQ(settled.pressed, (Notes{60, 64, 67}));
}

TEST_F(MidiInputTest, ReleasingEveryKeyHandsOnNothing) {
    Feed({0x90, 60, 100, 64, 100});
    Feed({0x80, 60, 0, 64, 0});
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(input.Settle().held.empty());
}

// Letting go never starts the wait: after a chord has settled, keys coming up one by one leave
// nothing to recognise; a key let go while the wait still runs leaves the wait as it was.
TEST_F(MidiInputTest, KeysComingUpStartNoWait) {
    Feed({0x90, 57, 100, 60, 100, 64, 100});
    input.Settle();
    timer.running = false;
    const int starts = timer.starts;
    Feed({0x80, 64, 0});
    Feed({0x90, 60, 0});  // velocity 0: a note-off too
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(timer.starts, starts);

    Feed({0x90, 62, 100, 65, 100});
    EXPECT_EQ(timer.starts, starts + 1);
    Feed({0x80, 65, 0});
    EXPECT_EQ(timer.starts, starts + 1);
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(input.Settle().held, (Notes{57, 62}));
}

// What went down since the last settle is told apart from what was held before it.
TEST_F(MidiInputTest, KeysPressedSinceTheLastSettleAreToldApart) {
    Feed({0x90, 48, 100});  // a bass
    input.Settle();
    Feed({0x90, 55, 100, 59, 100, 62, 100, 65, 100});
    const SettledNotes settled = input.Settle();
    EXPECT_EQ(settled.held, (Notes{48, 55, 59, 62, 65}));
    EXPECT_EQ(settled.pressed, (Notes{55, 59, 62, 65}));
    Feed({0x90, 67, 100});
    EXPECT_EQ(input.Settle().pressed, (Notes{67}));
    // A key let go before the settle is not among the pressed.
    Feed({0x90, 69, 100, 0x80, 69, 0, 0x90, 71, 100});
    EXPECT_EQ(input.Settle().pressed, (Notes{71}));
}

TEST_F(MidiInputTest, WhatIsNoNoteChangeDoesNotRestartTheWait) {
    Feed({0x90, 60, 100});
    const int starts = timer.starts;
    Feed({0xF8, 0xFE, 0xB0, 7, 100, 0xE0, 0, 64, 0xF0, 1, 2, 0xF7});
    EXPECT_EQ(timer.starts, starts);
}

// An unterminated system exclusive ends at the next status byte: the note after it counts.
TEST_F(MidiInputTest, SystemExclusiveCutShortDoesNotSwallowTheNextNotes) {
    Feed({0xF0, 0x7E, 0x01});
    Feed({0x90, 62, 100, 65, 100, 69, 100});
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(input.Settle().held, (Notes{62, 65, 69}));
}

TEST_F(MidiInputTest, ChannelFilterDecidesWhatIsHeld) {
    input.SetChannelFilter(2);
    Feed({0x90, 60, 100});
    EXPECT_FALSE(timer.running);
    Feed({0x91, 62, 100});
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(input.Settle().held, std::vector<int>{62});
    timer.running = false;
    input.SetChannelFilter(HeldNotes::AllChannels);
    EXPECT_FALSE(timer.running);  // no key went down
    EXPECT_EQ(input.Settle().held, (Notes{60, 62}));
    EXPECT_EQ(input.ChannelFilter(), HeldNotes::AllChannels);
}

TEST_F(MidiInputTest, DrumsOnChannelTenAreLeftOutByDefault) {
    EXPECT_EQ(input.ChannelFilter(), HeldNotes::AllButDrums);
    Feed({0x99, 36, 100, 42, 100});  // bass drum, closed hi-hat
    EXPECT_FALSE(timer.running);
    Feed({0x90, 60, 100, 0x9F, 64, 100});
    EXPECT_EQ(input.Settle().held, (Notes{60, 64}));
}

TEST_F(MidiInputTest, ResetForgetsHeldNotesAndStopsTheWait) {
    Feed({0x90, 60, 100, 0x90, 64});
    input.Reset();
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(input.Settle().held.empty());
    Feed({100});  // the rest of the cut message belongs to nothing now
    EXPECT_TRUE(input.Settle().held.empty());
}

}  // namespace
}  // namespace melvora

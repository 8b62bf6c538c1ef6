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

TEST_F(MidiInputTest, EachChangeRestartsTheWaitAndTheStillSetIsHandedOn) {
    Feed({0x90, 60, 100});
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.lastMilliseconds, 40);
    Feed({0x90, 64, 100});
    Feed({0x90, 67, 100});
    EXPECT_EQ(timer.starts, 3);
    EXPECT_EQ(input.Settled(), (std::vector<int>{60, 64, 67}));
}

TEST_F(MidiInputTest, ReleasingEveryKeyHandsOnNothing) {
    Feed({0x90, 60, 100, 64, 100});
    Feed({0x80, 60, 0, 64, 0});
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(input.Settled().empty());
}

TEST_F(MidiInputTest, ReleasingSomeKeysWaitsForTheRest) {
    Feed({0x90, 60, 100, 64, 100, 67, 100});
    timer.running = false;
    Feed({0x90, 67, 0});
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(input.Settled(), (std::vector<int>{60, 64}));
}

TEST_F(MidiInputTest, WhatIsNoNoteChangeDoesNotRestartTheWait) {
    Feed({0x90, 60, 100});
    const int starts = timer.starts;
    Feed({0xF8, 0xFE, 0xB0, 7, 100, 0xE0, 0, 64, 0xF0, 1, 2, 0xF7});
    Feed({0x91, 60, 100});  // the same note on another channel
    EXPECT_EQ(timer.starts, starts);
}

TEST_F(MidiInputTest, ChannelFilterDecidesWhatIsHeld) {
    input.SetChannelFilter(2);
    Feed({0x90, 60, 100});
    EXPECT_FALSE(timer.running);
    Feed({0x91, 62, 100});
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(input.Settled(), std::vector<int>{62});
    timer.running = false;
    input.SetChannelFilter(HeldNotes::AllChannels);
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(input.Settled(), (std::vector<int>{60, 62}));
    EXPECT_EQ(input.ChannelFilter(), HeldNotes::AllChannels);
}

TEST_F(MidiInputTest, ResetForgetsHeldNotesAndStopsTheWait) {
    Feed({0x90, 60, 100, 0x90, 64});
    input.Reset();
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(input.Settled().empty());
    Feed({100});  // the rest of the cut message belongs to nothing now
    EXPECT_TRUE(input.Settled().empty());
}

}  // namespace
}  // namespace melvora

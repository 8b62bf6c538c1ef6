/*
 * Drives the program on the fake toolkit with random input and checks after each step that ticks,
 * latches, the hidden box, its neighbour's text and the root index still agree. One seeded
 * generator makes the choices for up to 2000 sequences of 15 steps, each sequence on a new
 * harness. Counting the reads of control 93 tells whether a step ran a chord cycle. The first
 * failure ends the run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "Harness.h"

namespace melvora::testing {
namespace {

// One call reports every rule a state breaks, since EXPECT does not stop at the first. The latch
// rules run one way: a ticked box needs its latch, but a set latch may stand over an unticked box.
void CheckInvariants(const Harness& h) {
    const int minor = h.Tick(MinorBox), seventh = h.Tick(SeventhBox),
              maj7 = h.Tick(MajorSeventhBox);
    const int sLatch = h.app.seventhLatch, mLatch = h.app.majorSeventhLatch;
    const int family = h.Tick(BrandBox);
    EXPECT_TRUE(!seventh || sLatch == 1) << "1: ticked 7th. without its latch";
    EXPECT_TRUE(!maj7 || mLatch == 1) << "1: ticked maj7 without its latch";
    EXPECT_FALSE(sLatch && mLatch) << "2: both latches set";
    EXPECT_TRUE(!sLatch || maj7 == 0) << "3: maj7 ticked while the 7th. latch is set";
    EXPECT_TRUE(!mLatch || seventh == 0) << "3: 7th. ticked while the maj7 latch is set";
    EXPECT_FALSE(seventh && maj7) << "4";
    EXPECT_FALSE(minor && maj7) << "5";
    EXPECT_EQ(!h.Hidden(MajorSeventhBox), family == 2) << "6";
    EXPECT_EQ(h.Text(SeventhBox), family == 3 && minor ? "verm." : "7th.") << "7";
    EXPECT_GE(h.app.rootIndex, 1);
    EXPECT_LE(h.app.rootIndex, 17);
}

// MELVORA_TEST_SEED when set, else a new seed; printed so that a run can be repeated.
unsigned Seed() {
    const char* given = std::getenv("MELVORA_TEST_SEED");
    // An empty variable counts as unset, and text that does not begin with a number gives seed 0.
    const unsigned seed = given && *given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                          : std::random_device{}();
    std::printf("invariants: seed %u (repeat with MELVORA_TEST_SEED=%u)\n", seed, seed);
    std::fflush(stdout);
    return seed;
}

TEST(Invariants, HoldAfterEveryEventOfRandomSequences) {
    const unsigned seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Yields 0 to n - 1. All picks share one generator, so adding, dropping or reordering one
    // changes what a known seed replays.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const int noRule[] = {0, 42, 66, 89, 101, 102, 103, 201, 202, 28, 90, 94};

    for (int sequence = 0; sequence < 2000; ++sequence) {
        Harness h;
        CheckInvariants(h);
        for (int step = 0; step < 15 && !::testing::Test::HasFailure(); ++step) {
            h.fake.ClearLog();
            bool resolves = true;
            switch (pick(6)) {
                case 0:
                    h.fake.Click(1 + pick(27));
                    break;
                case 1:
                    h.fake.Click(MinorBox);
                    break;
                case 2:
                    h.fake.Click(SeventhBox);
                    break;
                case 3:
                    // While the box is hidden the list is raised instead, which must still run one
                    // cycle, so `resolves` stays true.
                    if (h.Hidden(MajorSeventhBox))
                        h.fake.Raise(BrandBox);  // focus, list opened
                    else
                        h.fake.Click(MajorSeventhBox);
                    break;
                case 4:
                    h.fake.Choose(BrandBox, pick(4));
                    break;
                default:
                    resolves = false;
                    if (pick(2))
                        h.fake.Raise(noRule[pick(std::size(noRule))]);
                    else
                        h.fake.Other(pick(2) ? 0
                                             : 17 + pick(100));  // never a close or control event
            }
            h.Run();
            EXPECT_EQ(h.fake.Calls("GetState", 93), resolves ? 1 : 0);
            CheckInvariants(h);
        }
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace melvora::testing

// The JACK input's hand-over between two threads, as the process thread and the delivering
// thread use it: every event comes out whole and in order, however the reader's turns fall
// between the writer's. Random lengths and bytes; the seed is printed and taken from
// MELVORA_RING_SEED.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "midi/JackEventRing.h"

namespace melvora {
namespace {

constexpr std::size_t RingBytes = 1 << 16;  // as the input's
constexpr int Events = 2'000'000;

std::uint32_t Seed() {
    const char* given = std::getenv("MELVORA_RING_SEED");
    const std::uint32_t seed = given ? std::strtoul(given, nullptr, 10) : std::random_device{}();
    std::printf("MELVORA_RING_SEED=%u\n", seed);
    return seed;
}

// The n-th event of a run: mostly short messages, now and then a long system exclusive.
std::vector<std::uint8_t> Event(std::mt19937& random) {
    const unsigned kind = random() % 100;
    const std::size_t size = kind < 90   ? 1 + random() % 3
                             : kind < 99 ? 4 + random() % 60
                                         : JackEventRing::LongestEvent + random() % 200;
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::uint8_t> AsHandedOn(const std::vector<std::uint8_t>& event) {
    if (event.size() <= JackEventRing::LongestEvent) return event;
    return {event.front(), event.back()};
}

// The reader only keeps what it takes, so that it is quicker than the writer and often waits
// at the ring's head, where a record half written would be caught; all is compared at the end.
TEST(JackEventRingTest, EveryEventComesOutWholeAndInOrderBetweenTwoThreads) {
    const std::uint32_t seed = Seed();
    JackEventRing ring(RingBytes);
    std::atomic<bool> written{false}, stop{false};
    std::thread writer([&] {
        std::mt19937 random(seed);
        for (int i = 0; i < Events && !stop; ++i) {
            const std::vector<std::uint8_t> event = Event(random);
            while (!ring.Put(event.data(), event.size()) && !stop) std::this_thread::yield();
        }
        written = true;
    });
    std::vector<std::vector<std::uint8_t>> taken;
    taken.reserve(Events);
    std::vector<std::uint8_t> got;
    std::string fault;  // a length read from the wrong bytes can ask for gigabytes
    try {
        while (taken.size() < std::size_t{Events}) {
            const bool last = written;
            if (ring.Take(got))
                taken.push_back(got);
            else if (last)
                break;
        }
    } catch (const std::exception& e) {
        fault = e.what();
    }
    stop = true;
    writer.join();
    EXPECT_EQ(fault, "");

    std::mt19937 random(seed);
    std::size_t same = 0;
    while (same < taken.size() && taken[same] == AsHandedOn(Event(random))) ++same;
    EXPECT_EQ(same, std::size_t{Events}) << "taken " << taken.size() << " events of " << Events
                                         << ", the first " << same << " as written";
}

TEST(JackEventRingTest, AFullRingTakesNothingAndGivesBackWhatItHas) {
    JackEventRing ring(64);
    const std::vector<std::uint8_t> note{0x90, 60, 100};
    int kept = 0;
    while (ring.Put(note.data(), note.size())) ++kept;
    EXPECT_GT(kept, 0);
    std::vector<std::uint8_t> got;
    for (int i = 0; i < kept; ++i) {
        ASSERT_TRUE(ring.Take(got));
        EXPECT_EQ(got, note);
    }
    EXPECT_FALSE(ring.Take(got));
}

}  // namespace
}  // namespace melvora

// A module's side of the program's lock over JACK clients, against the program's own lock: the
// count of dead clients still open stops opening until they are closed, and a module given no
// lock takes none.
#include "modules/SharedLock.h"

#include <gtest/gtest.h>

#include "modules/JackClientLock.h"

namespace melvora {
namespace {

void ShareProgramLock(SharedLock& shared) {
    const JackClientLock& lock = TheJackClientLock();
    shared.Share(lock.lock, lock.unlock, lock.died, lock.user);
}

TEST(SharedLock, NoClientOpensWhileADeadOneIsStillOpen) {
    SharedLock midi, sound;  // two modules, one program lock
    ShareProgramLock(midi);
    ShareProgramLock(sound);
    EXPECT_TRUE(SharedLock::Hold(midi).MayOpen());
    sound.Died();
    midi.Died();
    EXPECT_FALSE(SharedLock::Hold(midi).MayOpen());
    {
        SharedLock::Hold closing(sound);
        closing.Buried();
    }
    EXPECT_FALSE(SharedLock::Hold(sound).MayOpen()) << "the MIDI client is still dead";
    {
        SharedLock::Hold closing(midi);
        closing.Buried();
    }
    EXPECT_TRUE(SharedLock::Hold(sound).MayOpen());
    EXPECT_TRUE(SharedLock::Hold(midi).MayOpen());
}

struct Calls {
    int locks = 0, unlocks = 0, deaths = 0;
};

int CountLock(void* user) {
    ++static_cast<Calls*>(user)->locks;
    return 0;
}
void CountUnlock(void* user, int) {
    ++static_cast<Calls*>(user)->unlocks;
}
void CountDeath(void* user) {
    ++static_cast<Calls*>(user)->deaths;
}

TEST(SharedLock, TheFirstLockSharedIsKeptAndNoneMeansNoLocking) {
    SharedLock alone;
    alone.Died();
    EXPECT_TRUE(SharedLock::Hold(alone).MayOpen());

    Calls first, second;
    SharedLock shared;
    shared.Share(&CountLock, &CountUnlock, &CountDeath, &first);
    shared.Share(&CountLock, &CountUnlock, &CountDeath, &second);
    { SharedLock::Hold hold(shared); }
    shared.Died();
    EXPECT_EQ(first.locks, 1);
    EXPECT_EQ(first.unlocks, 1);
    EXPECT_EQ(first.deaths, 1);
    EXPECT_EQ(second.locks + second.unlocks + second.deaths, 0);
}

}  // namespace
}  // namespace melvora

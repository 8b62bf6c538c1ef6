/*
 * Puts one mutex and one counter of dead clients behind plain C functions, with the pair as their
 * user pointer.
 */
#include "modules/JackClientLock.h"

#include <atomic>
#include <mutex>

namespace melvora {
namespace {

struct Clients {
    std::mutex lock;
    std::atomic<int> dead{0};
};

Clients clients;

int Lock(void* user) {
    auto* c = static_cast<Clients*>(user);
    c->lock.lock();
    return c->dead.load();
}

void Unlock(void* user, int buried) {
    auto* c = static_cast<Clients*>(user);
    if (buried != 0) c->dead.fetch_sub(1);
    c->lock.unlock();
}

// Runs without the mutex, so a shutdown callback never waits for a holder; hence the atomic
// counter.
void Died(void* user) {
    static_cast<Clients*>(user)->dead.fetch_add(1);
}

}  // namespace

const JackClientLock& TheJackClientLock() {
    static const JackClientLock lock{&Lock, &Unlock, &Died, &clients};
    return lock;
}

}  // namespace melvora

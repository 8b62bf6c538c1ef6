#include "modules/JackClientLock.h"

#include <mutex>

namespace melvora {
namespace {

std::mutex jackClients;

void Lock(void* user) {
    static_cast<std::mutex*>(user)->lock();
}

void Unlock(void* user) {
    static_cast<std::mutex*>(user)->unlock();
}

}  // namespace

const JackClientLock& TheJackClientLock() {
    static const JackClientLock lock{&Lock, &Unlock, &jackClients};
    return lock;
}

}  // namespace melvora

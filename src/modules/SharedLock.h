// In a module: the program's lock over the JACK clients of the process, shared through the
// module's table as plain C functions and their user pointer. The program owns it because its
// modules cannot share one of their own (each is loaded apart, with statics of its own).
// Besides the lock itself it counts the clients whose server went away and that are not closed
// yet: libjack keeps such a client's state for the whole process, so that a client opened on
// the next server beside it fails (it lives for a few periods, then is gone from the server
// without a word). A module opens no client while one is counted.
#pragma once

#include <atomic>

namespace melvora {

class SharedLock {
public:
    using Lock = int (*)(void*);          // takes the lock; how many dead clients remain open
    using Unlock = void (*)(void*, int);  // gives it back, with 1 when a dead client was closed
    using Dies = void (*)(void*);         // one more dead client; any thread, lock not needed

    // The first lock shared is kept; a later one is ignored, so that a lock is never given back
    // through other functions than it was taken with. Safe beside holders on other threads.
    void Share(Lock lock, Unlock unlock, Dies died, void* user) noexcept {
        if (lock == nullptr || unlock == nullptr || died == nullptr || claimed_.exchange(true))
            return;
        lock_ = lock;
        unlock_ = unlock;
        died_ = died;
        user_ = user;
        ready_.store(true, std::memory_order_release);
    }

    // Tells of a client whose server went away (from its shutdown callback).
    void Died() const noexcept {
        if (ready_.load(std::memory_order_acquire)) died_(user_);
    }

    // Holds the shared lock while it lives; holds nothing while none was shared (a module on
    // its own, as in its tests).
    class Hold {
    public:
        explicit Hold(const SharedLock& shared) {
            if (!shared.ready_.load(std::memory_order_acquire)) return;
            unlock_ = shared.unlock_;
            user_ = shared.user_;
            deadClients_ = shared.lock_(user_);
        }
        ~Hold() {
            if (unlock_ != nullptr) unlock_(user_, buried_ ? 1 : 0);
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Whether a client may open now: no client of the process is dead and still open.
        // (Below zero for a moment when a death is counted as closed before it is told.)
        bool MayOpen() const { return deadClients_ <= 0; }
        // A client told of as dead (Died) was closed under this hold.
        void Buried() { buried_ = true; }

    private:
        Unlock unlock_ = nullptr;
        void* user_ = nullptr;
        int deadClients_ = 0;
        bool buried_ = false;
    };

private:
    std::atomic<bool> claimed_{false}, ready_{false};
    Lock lock_ = nullptr;
    Unlock unlock_ = nullptr;
    Dies died_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace melvora

// In a module: a lock the program shares through the module's table, as two plain C functions
// and their user pointer. The program owns it because its modules cannot share a lock of their
// own (each is loaded apart, with statics of its own).
#pragma once

#include <atomic>

namespace melvora {

class SharedLock {
public:
    using Step = void (*)(void*);

    // The first lock shared is kept; a later one is ignored, so that a lock is never given back
    // through other functions than it was taken with. Safe beside holders on other threads.
    void Share(Step lock, Step unlock, void* user) noexcept {
        if (lock == nullptr || unlock == nullptr || claimed_.exchange(true)) return;
        lock_ = lock;
        unlock_ = unlock;
        user_ = user;
        ready_.store(true, std::memory_order_release);
    }

    // Holds the shared lock while it lives; holds nothing while none was shared (a module on
    // its own, as in its tests).
    class Hold {
    public:
        explicit Hold(const SharedLock& shared) {
            if (!shared.ready_.load(std::memory_order_acquire)) return;
            unlock_ = shared.unlock_;
            user_ = shared.user_;
            shared.lock_(user_);
        }
        ~Hold() {
            if (unlock_ != nullptr) unlock_(user_);
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Step unlock_ = nullptr;
        void* user_ = nullptr;
    };

private:
    std::atomic<bool> claimed_{false}, ready_{false};
    Step lock_ = nullptr;
    Step unlock_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace melvora

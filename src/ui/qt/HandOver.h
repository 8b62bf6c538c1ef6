#pragma once

// A hand-over between threads that ThreadSanitizer cannot see by itself: Qt's event queue is
// guarded by Qt's own futex-based lock inside a library not built with the sanitizer, so an event
// filled on one thread and read on the main thread would read as a race whenever the main thread
// took it without sleeping on the queue first. Released before posting, acquired before
// reading; in builds without the sanitizer both are nothing.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MELVORA_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define MELVORA_THREAD_SANITIZER 1
#endif

#ifdef MELVORA_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace melvora::qt {

// Everything this thread wrote before is visible to the thread that calls HandOverReceived
// with the same address.
inline void HandOverSent([[maybe_unused]] void* what) {
#ifdef MELVORA_THREAD_SANITIZER
    __tsan_release(what);
#endif
}

inline void HandOverReceived([[maybe_unused]] void* what) {
#ifdef MELVORA_THREAD_SANITIZER
    __tsan_acquire(what);
#endif
}

}  // namespace melvora::qt

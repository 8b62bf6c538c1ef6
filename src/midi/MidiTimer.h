#pragma once

#include <cstdint>

namespace melvora {

// A single-shot timer: Start replaces any pending run; the owner is told when it runs out. It
// also tells the time, so that what waits on it can see how long ago a key went down (a timer
// may run out a little early or late).
class MidiTimer {
public:
    virtual ~MidiTimer() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    // Milliseconds on a steady clock; only differences mean anything.
    virtual std::int64_t Now() const = 0;
};

}  // namespace melvora

#pragma once

namespace melvora {

// A single-shot timer: Start replaces any pending run; the owner is told when it runs out.
class MidiTimer {
public:
    virtual ~MidiTimer() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
};

}  // namespace melvora

#pragma once

#include <cstddef>
#include <deque>

namespace melvora::qt {

// Events raised by the widgets while Qt dispatches input; one user action may raise several.
struct RaisedEvent {
    int kind = 0;
    int control = 0;
    bool flipTick = false;  // a check box click whose tick is flipped when the event is taken
};

class EventQueue {
public:
    void Push(int kind, int control, bool flipTick = false) {
        events_.push_back({kind, control, flipTick});
    }
    bool Empty() const { return events_.empty(); }
    std::size_t Size() const { return events_.size(); }
    RaisedEvent Pop() {
        RaisedEvent event = events_.front();
        events_.pop_front();
        return event;
    }
    void Clear() { events_.clear(); }

private:
    std::deque<RaisedEvent> events_;
};

}  // namespace melvora::qt

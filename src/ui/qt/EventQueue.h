#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace melvora::qt {

// Events raised by the widgets while Qt dispatches input, and events posted or timed, in the
// order WaitForEvent yields them; one user action may raise several. Main thread only: events
// from other threads reach it through Qt's event queue.
struct RaisedEvent {
    int kind = 0;
    int control = 0;
    bool flipTick = false;  // a check box click whose tick is flipped when the event is taken
    std::vector<unsigned char> payload;
};

class EventQueue {
public:
    void Push(int kind, int control, bool flipTick = false) {
        events_.push_back({kind, control, flipTick, {}});
    }
    void PushWithPayload(int kind, int control, std::vector<unsigned char> payload) {
        events_.push_back({kind, control, false, std::move(payload)});
    }
    bool Empty() const { return events_.empty(); }
    std::size_t Size() const { return events_.size(); }
    RaisedEvent Pop() {
        RaisedEvent event = std::move(events_.front());
        events_.pop_front();
        return event;
    }
    void Clear() { events_.clear(); }

private:
    std::deque<RaisedEvent> events_;
};

}  // namespace melvora::qt

#pragma once

#include <cstdint>
#include <vector>

namespace melvora {

// Where outgoing MIDI messages go.
class MidiOutputPort {
public:
    virtual ~MidiOutputPort() = default;
    virtual void Send(const std::vector<std::uint8_t>& message) = 0;
};

}  // namespace melvora

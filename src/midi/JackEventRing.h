#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace melvora {

// The JACK input's hand-over from the process thread (one writer) to the delivering thread (one
// reader), lock-free in libjack's ring buffer. Each event goes in as one record, its length and
// its bytes in a single write, and is taken out only once the whole record is there: a reader
// that comes while a record is being written waits for the rest of it.
// Of an event longer than LongestEvent (a long system exclusive) its first and last bytes go in:
// enough for the reader, which passes over what lies between.
class JackEventRing {
public:
    static constexpr std::size_t LongestEvent = 1024;

    explicit JackEventRing(std::size_t bytes);
    ~JackEventRing();
    JackEventRing(const JackEventRing&) = delete;
    JackEventRing& operator=(const JackEventRing&) = delete;

    // In the process thread: false, and nothing written, when the record does not fit.
    bool Put(const std::uint8_t* bytes, std::size_t size);
    // In the delivering thread: the next whole event into `out`, or false while there is none.
    bool Take(std::vector<std::uint8_t>& out);

private:
    struct Ring;
    std::unique_ptr<Ring> ring_;
};

}  // namespace melvora

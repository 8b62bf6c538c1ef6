/*
 * Passes variable-length events through a byte ring by putting a length before each one. Put
 * builds the record on the stack and writes it whole or not at all; Take reads the length first to
 * learn how much must be there.
 */
#include "midi/JackEventRing.h"

#include <jack/ringbuffer.h>

#include <cstring>

namespace melvora {

struct JackEventRing::Ring {
    jack_ringbuffer_t* jack;
};

namespace {

using Length = std::uint32_t;

}  // namespace

JackEventRing::JackEventRing(std::size_t bytes)
    : ring_(std::make_unique<Ring>(Ring{jack_ringbuffer_create(bytes)})) {}

JackEventRing::~JackEventRing() {
    jack_ringbuffer_free(ring_->jack);
}

bool JackEventRing::Put(const std::uint8_t* bytes, std::size_t size) {
    char record[sizeof(Length) + LongestEvent];
    const bool whole = size <= LongestEvent;
    // An event of 3000 bytes is stored with length 2, a record of 6 bytes.
    const Length length = whole ? static_cast<Length>(size) : 2;
    std::memcpy(record, &length, sizeof length);
    char* body = record + sizeof length;
    if (whole) {
        std::memcpy(body, bytes, size);
    } else {
        body[0] = static_cast<char>(bytes[0]);
        body[1] = static_cast<char>(bytes[size - 1]);
    }
    const std::size_t total = sizeof length + length;
    // The reader can only add space after this check, so the write fits.
    if (jack_ringbuffer_write_space(ring_->jack) < total) return false;
    jack_ringbuffer_write(ring_->jack, record, total);
    return true;
}

bool JackEventRing::Take(std::vector<std::uint8_t>& out) {
    Length length = 0;
    // Peeking leaves the length in the ring, so a failed Take can be repeated from the same
    // record.
    if (jack_ringbuffer_peek(ring_->jack, reinterpret_cast<char*>(&length), sizeof length) <
            sizeof length ||
        jack_ringbuffer_read_space(ring_->jack) < sizeof length + length)
        return false;
    jack_ringbuffer_read_advance(ring_->jack, sizeof length);
    out.resize(length);
    jack_ringbuffer_read(ring_->jack, reinterpret_cast<char*>(out.data()), length);
    return true;
}

}  // namespace melvora

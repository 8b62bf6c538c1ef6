#pragma once

namespace melvora {

// The program's one lock under which its modules open and close their clients of a JACK server,
// shared with each module through its table: libjack crashes when one thread of a process closes
// a client while another opens one, and the MIDI module's thread and the synthesizer's driver do
// so at once when a server comes back. Two plain C functions and their user pointer, as a table
// takes them; valid to the program's end. Held only around opening and closing, never while
// its holder waits for another thread.
struct JackClientLock {
    void (*lock)(void* user);
    void (*unlock)(void* user);
    void* user;
};

const JackClientLock& TheJackClientLock();

}  // namespace melvora

#pragma once

namespace melvora {

// The program's one lock under which its modules open and close their clients of a JACK server,
// shared with each module through its table: libjack crashes when one thread of a process closes
// a client while another opens one, and the MIDI module's thread and the synthesizer's driver do
// so at once when a server comes back. It also counts the clients whose server went away and
// that are still open (see modules/SharedLock.h): none opens while one is. Plain C functions and
// their user pointer, as a table takes them; valid to the program's end. Held only around
// opening and closing, never while its holder waits for another thread.
struct JackClientLock {
    int (*lock)(void* user);  // how many dead clients are still open
    void (*unlock)(void* user, int buried);
    void (*died)(void* user);
    void* user;
};

const JackClientLock& TheJackClientLock();

}  // namespace melvora

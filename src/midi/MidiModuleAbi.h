/* The MIDI module's table (see modules/ModuleAbi.h): the machine's MIDI system behind an opaque
 * port. Every function may be called from the main thread only, except that the two callbacks
 * given to open are called on the MIDI library's own threads. */
#pragma once

#include "modules/ModuleAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { MelvoraMidiModuleAbi = 2 };
#define MELVORA_MIDI_MODULE_ENTRY "MelvoraMidiEntry"

typedef struct MelvoraMidiPort MelvoraMidiPort;

/* Bytes of one or more MIDI messages that came in. */
typedef void (*MelvoraMidiInput)(void* user, const uint8_t* bytes, size_t count);
/* What the MIDI system tells of itself: 1 ports changed, 2 server lost, 3 server back. */
typedef void (*MelvoraMidiNotice)(void* user, uint8_t notice);
/* One port of another program (hardware 0) or a device (hardware 1). */
typedef void (*MelvoraTakeEndpoint)(void* user, const char* name, size_t length, int hardware);

typedef struct MelvoraMidiModule {
    MelvoraModuleHeader header;
    /* Opens the ALSA sequencer if it answers, else a running JACK server, with the client
     * "Melvora" and its ports. NULL when neither is there, with the reason given to `why`. */
    MelvoraMidiPort* (*open)(MelvoraMidiInput onInput, MelvoraMidiNotice onNotice, void* user,
                             MelvoraTakeText why, void* whyUser);
    /* Opens a closed port again, with the callbacks given to open; 0 when that fails. */
    int (*reopen)(MelvoraMidiPort* port);
    /* No callback comes after close returns. */
    void (*close)(MelvoraMidiPort* port);
    /* Closes and frees the port. */
    void (*destroy)(MelvoraMidiPort* port);
    void (*systemName)(const MelvoraMidiPort* port, MelvoraTakeText take, void* user);
    void (*sources)(MelvoraMidiPort* port, MelvoraTakeEndpoint take, void* user);
    void (*destinations)(MelvoraMidiPort* port, MelvoraTakeEndpoint take, void* user);
    /* An empty name disconnects only; 0 when the port is not there or cannot be connected. */
    int (*connectSource)(MelvoraMidiPort* port, const char* name, size_t length);
    int (*connectDestination)(MelvoraMidiPort* port, const char* name, size_t length);
    int (*tellsChanges)(const MelvoraMidiPort* port);
    /* The ports that feed the program's input now, one call each. */
    void (*inputFeeds)(MelvoraMidiPort* port, MelvoraTakeText take, void* user);
    void (*send)(MelvoraMidiPort* port, const uint8_t* bytes, size_t count);
    /* The program's lock for opening and closing JACK clients, which every module of the process
     * takes around its own (libjack does not survive two threads doing so at once): `lock`
     * answers how many clients of the process lost their server and are still open (none is
     * opened then), `unlock` takes 1 when such a client was closed, and `died` (no lock needed,
     * from libjack's thread) tells of one. All are called with `user` on any of the module's
     * threads, never while the module waits for another thread or calls back. Shared before
     * the first open; the first one shared is kept. Without one the module takes none. */
    void (*shareClientLock)(int (*lock)(void*), void (*unlock)(void*, int), void (*died)(void*),
                            void* user);
} MelvoraMidiModule;

#ifdef __cplusplus
}

static_assert(MelvoraMidiModuleAbi == 2, "the record below is version 2's");
MELVORA_ABI_FIRST(MelvoraMidiModule, header, MelvoraModuleHeader);
MELVORA_ABI_NEXT(MelvoraMidiModule, header, open,
                 MelvoraMidiPort* (*)(void (*)(void*, const uint8_t*, size_t),
                                      void (*)(void*, uint8_t), void*,
                                      void (*)(void*, const char*, size_t), void*));
MELVORA_ABI_NEXT(MelvoraMidiModule, open, reopen, int (*)(MelvoraMidiPort*));
MELVORA_ABI_NEXT(MelvoraMidiModule, reopen, close, void (*)(MelvoraMidiPort*));
MELVORA_ABI_NEXT(MelvoraMidiModule, close, destroy, void (*)(MelvoraMidiPort*));
MELVORA_ABI_NEXT(MelvoraMidiModule, destroy, systemName,
                 void (*)(const MelvoraMidiPort*, void (*)(void*, const char*, size_t), void*));
MELVORA_ABI_NEXT(MelvoraMidiModule, systemName, sources,
                 void (*)(MelvoraMidiPort*, void (*)(void*, const char*, size_t, int), void*));
MELVORA_ABI_NEXT(MelvoraMidiModule, sources, destinations,
                 void (*)(MelvoraMidiPort*, void (*)(void*, const char*, size_t, int), void*));
MELVORA_ABI_NEXT(MelvoraMidiModule, destinations, connectSource,
                 int (*)(MelvoraMidiPort*, const char*, size_t));
MELVORA_ABI_NEXT(MelvoraMidiModule, connectSource, connectDestination,
                 int (*)(MelvoraMidiPort*, const char*, size_t));
MELVORA_ABI_NEXT(MelvoraMidiModule, connectDestination, tellsChanges,
                 int (*)(const MelvoraMidiPort*));
MELVORA_ABI_NEXT(MelvoraMidiModule, tellsChanges, inputFeeds,
                 void (*)(MelvoraMidiPort*, void (*)(void*, const char*, size_t), void*));
MELVORA_ABI_NEXT(MelvoraMidiModule, inputFeeds, send,
                 void (*)(MelvoraMidiPort*, const uint8_t*, size_t));
MELVORA_ABI_NEXT(MelvoraMidiModule, send, shareClientLock,
                 void (*)(int (*)(void*), void (*)(void*, int), void (*)(void*), void*));
MELVORA_ABI_LAST(MelvoraMidiModule, shareClientLock);
#endif

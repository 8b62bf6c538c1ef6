/* The synthesizer module's table (see modules/ModuleAbi.h): a synthesizer with its audio
 * output behind an opaque handle, called from the main thread only. */
#pragma once

#include "modules/ModuleAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { MelvoraSoundModuleAbi = 2 };
#define MELVORA_SOUND_MODULE_ENTRY "MelvoraSoundEntry"

typedef struct MelvoraSound MelvoraSound;

/* Where the synthesizer looks for its soundfont and which audio drivers it tries, in order; no
 * drivers give an output without audio device. */
typedef struct MelvoraSoundOptions {
    const MelvoraText* soundfonts;
    size_t soundfontCount;
    const MelvoraText* drivers;
    size_t driverCount;
} MelvoraSoundOptions;

typedef struct MelvoraSoundModule {
    MelvoraModuleHeader header;
    /* A synthesizer, available or not (then `problem` says why); NULL only without memory. */
    MelvoraSound* (*open)(const MelvoraSoundOptions* options);
    /* Closes and frees it. */
    void (*destroy)(MelvoraSound* sound);
    int (*available)(const MelvoraSound* sound);
    void (*problem)(const MelvoraSound* sound, MelvoraTakeText take, void* user);
    /* The driver that plays ("pulseaudio", "alsa", "jack"), or the one lost; empty for none. */
    void (*driverName)(const MelvoraSound* sound, MelvoraTakeText take, void* user);
    void (*playChord)(MelvoraSound* sound, const int* notes, size_t count);
    void (*stopAll)(MelvoraSound* sound);
    void (*close)(MelvoraSound* sound);
    /* Whether the driver plays, opening one again once it was lost: with anyDriver 0 the one
     * lost only, else the first of all that opens. */
    int (*keepPlaying)(MelvoraSound* sound, int anyDriver);
    /* The program's lock for opening and closing JACK clients, as the MIDI module's table has
     * it: held here around opening and closing an audio driver, of any kind; `died` called
     * when a JACK driver lost its server. Shared before the first open; the first one shared is
     * kept. Without one the module takes none. */
    void (*shareClientLock)(int (*lock)(void*), void (*unlock)(void*, int), void (*died)(void*),
                            void* user);
} MelvoraSoundModule;

#ifdef __cplusplus
}

static_assert(MelvoraSoundModuleAbi == 2, "the records below are version 2's");
MELVORA_ABI_FIRST(MelvoraSoundOptions, soundfonts, const MelvoraText*);
MELVORA_ABI_NEXT(MelvoraSoundOptions, soundfonts, soundfontCount, size_t);
MELVORA_ABI_NEXT(MelvoraSoundOptions, soundfontCount, drivers, const MelvoraText*);
MELVORA_ABI_NEXT(MelvoraSoundOptions, drivers, driverCount, size_t);
MELVORA_ABI_LAST(MelvoraSoundOptions, driverCount);
MELVORA_ABI_FIRST(MelvoraSoundModule, header, MelvoraModuleHeader);
MELVORA_ABI_NEXT(MelvoraSoundModule, header, open, MelvoraSound* (*)(const MelvoraSoundOptions*));
MELVORA_ABI_NEXT(MelvoraSoundModule, open, destroy, void (*)(MelvoraSound*));
MELVORA_ABI_NEXT(MelvoraSoundModule, destroy, available, int (*)(const MelvoraSound*));
MELVORA_ABI_NEXT(MelvoraSoundModule, available, problem,
                 void (*)(const MelvoraSound*, void (*)(void*, const char*, size_t), void*));
MELVORA_ABI_NEXT(MelvoraSoundModule, problem, driverName,
                 void (*)(const MelvoraSound*, void (*)(void*, const char*, size_t), void*));
MELVORA_ABI_NEXT(MelvoraSoundModule, driverName, playChord,
                 void (*)(MelvoraSound*, const int*, size_t));
MELVORA_ABI_NEXT(MelvoraSoundModule, playChord, stopAll, void (*)(MelvoraSound*));
MELVORA_ABI_NEXT(MelvoraSoundModule, stopAll, close, void (*)(MelvoraSound*));
MELVORA_ABI_NEXT(MelvoraSoundModule, close, keepPlaying, int (*)(MelvoraSound*, int));
MELVORA_ABI_NEXT(MelvoraSoundModule, keepPlaying, shareClientLock,
                 void (*)(int (*)(void*), void (*)(void*, int), void (*)(void*), void*));
MELVORA_ABI_LAST(MelvoraSoundModule, shareClientLock);
#endif

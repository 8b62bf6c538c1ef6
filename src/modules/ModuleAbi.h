/* What every private module and the program agree on, in plain C: a module's one entry point
 * takes nothing and returns its table of functions, which opens with this header. Nothing of C++
 * crosses: objects are opaque handles, texts are bytes with a length, callbacks are C functions
 * with a user pointer, and no exception leaves a module's function. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MelvoraModuleHeader {
    /* The version of the module's table; the program refuses a table of another version. A
     * table that changes in any way (a function added, removed or changed) takes the next. */
    uint32_t abiVersion;
} MelvoraModuleHeader;

/* The type of every module's entry point. */
typedef const MelvoraModuleHeader* (*MelvoraModuleEntry)(void);

/* A text handed over: `length` bytes of UTF-8, valid during the call only. */
typedef void (*MelvoraTakeText)(void* user, const char* text, size_t length);

/* A text handed in. */
typedef struct MelvoraText {
    const char* text;
    size_t length;
} MelvoraText;

#ifdef __cplusplus
}
#endif

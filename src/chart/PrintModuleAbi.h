/* The print module's table (see modules/ModuleAbi.h): Qt's print preview, kept in a module
 * because it holds Qt PrintSupport, which the program loads only when the preview is first
 * wanted. Main thread only. The widget and painter are Qt objects handed through as opaque
 * pointers: both sides use the one Qt the process has loaded. */
#pragma once

#include "modules/ModuleAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { MelvoraPrintModuleAbi = 2 };
#define MELVORA_PRINT_MODULE_ENTRY "MelvoraPrintEntry"
#define MELVORA_PRINT_MODULE_NAME "melvora-print.so"

/* Paints one page with `painter` (a QPainter*) into the page's printable area, `width` x
 * `height` device pixels with the origin at its top left. */
typedef void (*MelvoraPaintPage)(void* user, void* painter, double width, double height);

typedef struct MelvoraPrintModule {
    MelvoraModuleHeader header;
    /* Shows the preview of one page under the UTF-8 `title`, modal over `parent` (a QWidget*,
     * or NULL), with the page's content as a table of text below it (UTF-8 `table`: rows by
     * line, cells by tab, the first row the column heads; a cell is its shown text, then after
     * a 0x1F what assistive technology says of it); returns once the user has printed or
     * cancelled. */
    void (*showPreview)(void* parent, const char* title, size_t titleLength, MelvoraPaintPage paint,
                        void* user, const char* table, size_t tableLength);
} MelvoraPrintModule;

#ifdef __cplusplus
}

static_assert(MelvoraPrintModuleAbi == 2, "the record below is version 2's");
MELVORA_ABI_FIRST(MelvoraPrintModule, header, MelvoraModuleHeader);
MELVORA_ABI_NEXT(MelvoraPrintModule, header, showPreview,
                 void (*)(void*, const char*, size_t, void (*)(void*, void*, double, double), void*,
                          const char*, size_t));
MELVORA_ABI_LAST(MelvoraPrintModule, showPreview);
#endif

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

#include <cstddef>
#include <type_traits>

/* A table's layout, recorded member by member beside its version: each member of exactly the
 * type written, each at the place right after the one before, and nothing after the last. A
 * table changed without the next version, or a version bumped without its record, fails to
 * compile in the module and in the program alike. */
namespace melvora::abi {
constexpr std::size_t After(std::size_t offset, std::size_t size, std::size_t align) {
    return (offset + size + align - 1) / align * align;
}
}  // namespace melvora::abi
#define MELVORA_ABI_FIRST(Table, member, ...)                                                 \
    static_assert(                                                                            \
        std::is_same_v<decltype(Table::member), __VA_ARGS__> && offsetof(Table, member) == 0, \
        #Table "::" #member ": the table changed, so its version must too")
#define MELVORA_ABI_NEXT(Table, previous, member, ...)                                          \
    static_assert(std::is_same_v<decltype(Table::member), __VA_ARGS__> &&                       \
                      offsetof(Table, member) == melvora::abi::After(offsetof(Table, previous), \
                                                                     sizeof(Table::previous),   \
                                                                     alignof(__VA_ARGS__)),     \
                  #Table "::" #member ": the table changed, so its version must too")
#define MELVORA_ABI_LAST(Table, member)                                                        \
    static_assert(sizeof(Table) == melvora::abi::After(offsetof(Table, member),                \
                                                       sizeof(Table::member), alignof(Table)), \
                  #Table ": the table changed, so its version must too")

/* Shared by every table, so a change here takes every module's next version. */
MELVORA_ABI_FIRST(MelvoraModuleHeader, abiVersion, uint32_t);
MELVORA_ABI_LAST(MelvoraModuleHeader, abiVersion);
MELVORA_ABI_FIRST(MelvoraText, text, const char*);
MELVORA_ABI_NEXT(MelvoraText, text, length, size_t);
MELVORA_ABI_LAST(MelvoraText, length);
static_assert(std::is_same_v<MelvoraModuleEntry, const MelvoraModuleHeader* (*)()> &&
                  std::is_same_v<MelvoraTakeText, void (*)(void*, const char*, size_t)>,
              "the callbacks every table uses changed, so every version must too");
#endif

// A private module for the loader's tests, built in three ways: at the tests' version
// (TEST_MODULE_VERSION 7), at another one, which also answers as every module of the program
// does, at a version none of them has (TEST_MODULE_FOREIGN), and linked against a library that
// is never where the loader could find it (TEST_MODULE_NEEDS_GONE).
#include "TestModuleAbi.h"

#ifdef TEST_MODULE_NEEDS_GONE
extern "C" int MelvoraTestGone();
#endif

namespace {

int Answer() {
#ifdef TEST_MODULE_NEEDS_GONE
    return MelvoraTestGone();
#else
    return 42;
#endif
}

const MelvoraTestModule Table = {{TEST_MODULE_VERSION}, Answer};
#ifdef TEST_MODULE_FOREIGN
const MelvoraModuleHeader Foreign = {999};
#endif

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT const MelvoraModuleHeader* MelvoraTestEntry() {
    return &Table.header;
}

#ifdef TEST_MODULE_FOREIGN
EXPORT const MelvoraModuleHeader* MelvoraMidiEntry() {
    return &Foreign;
}
EXPORT const MelvoraModuleHeader* MelvoraSoundEntry() {
    return &Foreign;
}
EXPORT const MelvoraModuleHeader* MelvoraPrintEntry() {
    return &Foreign;
}
#endif

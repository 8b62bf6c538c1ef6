#pragma once

#include <cstdint>

#include "modules/ModuleAbi.h"

extern "C" {

// The test module's table: its header and one function.
struct MelvoraTestModule {
    MelvoraModuleHeader header;
    int (*answer)();
};
}

inline constexpr std::uint32_t TestModuleVersion = 7;

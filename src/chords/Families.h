#pragma once

#include <array>

namespace melvora {

// The keyboard families, by the index of their item in the brand box.
enum BrandFamily : int { Yamaha = 0, Casio = 1, Roland = 2, Honer = 3 };

// The brand box's items, by BrandFamily (Latin-1).
inline constexpr std::array<const char*, 4> BrandFamilyNames{"YAMAHA/Technics", "CASIO/Bontempi",
                                                             "Roland/Kawai/GEM", "Honer"};

}  // namespace melvora

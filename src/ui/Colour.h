#pragma once

namespace melvora {

// A colour as one integer: red + 256 * green + 65536 * blue.
constexpr int Rgb(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

}  // namespace melvora

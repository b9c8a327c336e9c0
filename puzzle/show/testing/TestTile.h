// The background tile of the composition tests: 117 x 117 like the saver's,
// every pixel telling where in the tile it is (blue x, green y, red 77).
#pragma once
#include <cstdint>

#include "Surface.h"

namespace puzzle::testing {

inline OwnedSurface MakeTestTile() {
    OwnedSurface tile(117, 117);
    for (int y = 0; y < 117; ++y)
        for (int x = 0; x < 117; ++x) {
            std::uint8_t* p = tile.View().PixelAt(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 77;
        }
    return tile;
}

}  // namespace puzzle::testing

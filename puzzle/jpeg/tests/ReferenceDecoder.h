// A plain decoder written straight from the arithmetic the optimised decoder
// must reproduce: an 8-bit lookahead with bit-by-bit search, a 32-bit bit
// buffer, the IDCT with its shortcuts on plain integers, per-pixel sample
// positions and colour formulas. Valid streams only; it throws
// std::runtime_error on anything it does not expect.
#pragma once
#include <cstdint>
#include <vector>

namespace jpegtest {

struct ReferenceImage {
    unsigned width = 0;
    unsigned height = 0;
    unsigned paddedWidth = 0;
    unsigned channels = 0;                        // 3 colour (red, green, blue), 1 gray
    std::vector<std::vector<std::uint8_t>> rows;  // height rows of paddedWidth * channels
};

ReferenceImage referenceDecode(const std::vector<std::uint8_t>& stream);

}  // namespace jpegtest

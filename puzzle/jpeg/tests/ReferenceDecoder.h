// A plain decoder written straight from the arithmetic the optimised decoder
// must reproduce: an 8-bit lookahead with bit-by-bit search, a 32-bit bit
// buffer, the IDCT with its shortcuts on plain integers, per-pixel sample
// positions and colour formulas. It checks the headers and the entropy-coded
// data as the decoder must and throws std::runtime_error where they fail.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace jpegtest {

struct ReferenceImage {
    unsigned width = 0;
    unsigned height = 0;
    unsigned paddedWidth = 0;
    unsigned channels = 0;                        // 3 colour (red, green, blue), 1 gray
    std::vector<std::vector<std::uint8_t>> rows;  // height rows of paddedWidth * channels
    int densityUnits = 0;  // 0 no JFIF segment, 1 aspect ratio only, 2 dots per inch, 3 per centimetre
    unsigned xDensity = 0;
    unsigned yDensity = 0;
};

ReferenceImage referenceDecode(const std::vector<std::uint8_t>& stream);

enum class ReferenceOutcome { kRejected, kFailedInRows, kComplete };
// Decodes as far as the stream allows, without keeping the rows: onHeader
// hears of the size (rows empty) once the headers are accepted, onRow gets
// each row as soon as it is complete.
ReferenceOutcome referenceDecodeRows(const std::vector<std::uint8_t>& stream,
                                     const std::function<void(const ReferenceImage&)>& onHeader,
                                     const std::function<void(const std::vector<std::uint8_t>&)>& onRow);

}  // namespace jpegtest

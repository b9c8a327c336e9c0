// YCbCr to red, green, blue over one line of upsampled samples.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Ostrel {

// out gets count pixels of 3 bytes; every byte as ColourTables and the
// truncating division of the green term give it.
void convertLine(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out,
                 std::size_t count);

}  // namespace Ostrel

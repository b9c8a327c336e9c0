// Prescaled dequantisation, the integer inverse DCT and the YCbCr tables.
#pragma once
#include <array>
#include <cstdint>

namespace Ostrel {

// aanScale[8 * row + column]: round(8192 * a[row] * a[column]) with a[0] = 1
// and a[k] = sqrt(2) * cos(k * pi / 16); folded into the dequantisation table.
extern const std::array<std::int32_t, 64> aanScale;

// Transforms one block of dequantised coefficients (each coefficient times
// its prescaled table entry, natural order) into 64 samples (0..255, natural
// order). All 32-bit arithmetic wraps, so hostile input gives defined results.
void idctBlock(const std::int32_t* dequantised, std::uint8_t* samples);
// The same transform one row and one column at a time, with the shortcuts
// for rows and columns whose AC terms are zero; idctBlock gives identical bytes.
void idctBlockScalar(const std::int32_t* dequantised, std::uint8_t* samples);

// Colour conversion look-ups, fixed at compile time.
struct ColourTables {
    std::array<std::int16_t, 256> crToR{};
    std::array<std::int16_t, 256> cbToB{};
    std::array<std::int16_t, 256> crToG{};
    std::array<std::int16_t, 256> cbToG{};
};

constexpr ColourTables makeColourTables() {
    ColourTables t;
    for (int i = 0; i < 256; ++i) {
        t.crToR[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((1436 * i - 183296) >> 10);
        t.cbToB[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((1815 * i - 231808) >> 10);
        t.crToG[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((93696 - 731 * i) >> 8);
        t.cbToG[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(((45184 - 352 * i) >> 8) + 2);
    }
    return t;
}

inline constexpr ColourTables kColourTables = makeColourTables();

}  // namespace Ostrel

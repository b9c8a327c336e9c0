// A picture for the puzzle document in tests and benchmarks: what a record
// would hold, a bottom-up 24-bit DIB, made from a rule for its pixels.
#pragma once
#include <cstdint>

#include "Puzzle.h"
#include "PuzzleTypes.h"

namespace puzzle::testing {

// pixel(x, y, bgr) writes the blue, green and red of the pixel at (x, y)
// as the screen shows it (row 0 on top).
template <class Pixel>
void LoadSyntheticPicture(CPuzzle& doc, int width, int height, Pixel pixel) {
    doc.m_bmih = BitmapInfoHeader{};
    doc.m_bmih.biSize = 40;
    doc.m_bmih.biWidth = width;
    doc.m_bmih.biHeight = height;
    doc.m_bmih.biPlanes = 1;
    doc.m_bmih.biBitCount = 24;
    const std::int64_t stride = DibStride24(width);
    doc.m_bmih.biSizeImage = static_cast<std::uint32_t>(stride * height);
    doc.m_pBits.assign(static_cast<std::size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = doc.m_pBits.data() + (height - 1 - y) * stride;  // bottom-up
        for (int x = 0; x < width; ++x) pixel(x, y, row + 3 * x);
    }
}

// Every pixel tells where it is: blue = x, green = display row y, red = a
// mix, none of them black.
inline void LoadSyntheticPicture(CPuzzle& doc, int width, int height) {
    LoadSyntheticPicture(doc, width, height, [](int x, int y, std::uint8_t* bgr) {
        bgr[0] = static_cast<std::uint8_t>(1 + x % 254);
        bgr[1] = static_cast<std::uint8_t>(1 + y % 254);
        bgr[2] = static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 254);
    });
}

}  // namespace puzzle::testing

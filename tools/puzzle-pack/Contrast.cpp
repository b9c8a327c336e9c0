/*
 * Scores how far apart two colours are in brightness: each channel is made linear, the three are
 * weighted into one luminance, and the two luminances form a ratio.
 */
#include <algorithm>
#include <cmath>

#include "PackCore.h"

namespace puzzlepack {

namespace {

// One channel of 0..255 in linear light (the sRGB curve).
double Linear(std::uint32_t channel) {
    // The mask lets RelativeLuminance pass the colour merely shifted: for 0x123456, rgb >> 8 is
    // 0x1234 and only 0x34 counts.
    const double c = static_cast<double>(channel & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(std::uint32_t rgb) {
    return 0.2126 * Linear(rgb >> 16) + 0.7152 * Linear(rgb >> 8) + 0.0722 * Linear(rgb);
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The larger luminance goes on top, so argument order does not matter; white and black give
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace puzzlepack

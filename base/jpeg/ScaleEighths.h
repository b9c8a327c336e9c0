// The reduced size libjpeg decodes at: scale_num / 8 of the stored size,
// each side rounded up.
#pragma once

namespace savers {

// The smallest scale, in eighths (1..8), at which a width x height picture
// still covers target on both sides; 8 when nothing smaller does (the picture
// is decoded whole, or enlarged afterwards).
constexpr int CoveringEighths(int width, int height, int targetWidth, int targetHeight) {
    const auto covers = [](int side, int eighths, int wanted) {
        return (static_cast<long long>(side) * eighths + 7) / 8 >= wanted;
    };
    for (int eighths = 1; eighths < 8; ++eighths)
        if (covers(width, eighths, targetWidth) && covers(height, eighths, targetHeight)) return eighths;
    return 8;
}

}  // namespace savers

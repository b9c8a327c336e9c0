/*
 * Shrinks a picture, blurs it and darkens it. Shrinking comes first, so the blur has few pixels to
 * visit and a small radius spreads widely once the copy is stretched. Each pass runs BoxLine over
 * the rows and then the columns, in place, with one scratch buffer shared by all the lines.
 */
#include "PictureBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "PictureResample.h"

namespace vistello {
namespace {

// One box pass along a line of `count` values `step` apart, the edges
// repeated beyond the ends.
void BoxLine(std::uint32_t* line, int count, int step, int radius, std::vector<std::uint32_t>& scratch) {
    scratch.resize(count);
    // The results overwrite the line, while the window still needs the original values behind it.
    for (int i = 0; i < count; ++i) scratch[i] = line[static_cast<std::ptrdiff_t>(i) * step];
    const int window = 2 * radius + 1;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = channel * 8;
        const auto at = [&](int i) { return (scratch[std::clamp(i, 0, count - 1)] >> shift) & 0xFF; };
        std::uint32_t sum = 0;
        // The window around the first value; with radius 2 the clamp counts that value three
        // times.
        for (int i = -radius; i <= radius; ++i) sum += at(i);
        for (int i = 0; i < count; ++i) {
            std::uint32_t& out = line[static_cast<std::ptrdiff_t>(i) * step];
            // Half a window is added to round to nearest: with a window of 5, a sum of 13 gives 15
            // / 5 = 3.
            const std::uint32_t value = (sum + window / 2) / window;
            out = (out & ~(0xFFu << shift)) | (value << shift);
            // Sliding the window costs one addition and one subtraction, whatever the radius.
            sum += at(i + radius + 1);
            sum -= at(i - radius);
        }
    }
}

}  // namespace

TPictureBitmap BlurredFill(const TPictureBitmap& picture, int longSide, int radius, double brightness) {
    if (picture.Width <= 0 || picture.Height <= 0 || longSide <= 0) return {};
    // 4000 x 3000 with a long side of 96 gives 0.024, so 96 x 72. The cap at 1 keeps small
    // pictures from being enlarged.
    const double scale = std::min(1.0, static_cast<double>(longSide) / std::max(picture.Width, picture.Height));
    const int width = std::max(1, static_cast<int>(std::lround(picture.Width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.Height * scale)));
    TPictureBitmap small = ResamplePicture(reinterpret_cast<const std::uint8_t*>(picture.Pixels.data()), picture.Width,
                                           picture.Height, picture.Width * 4, 4, width, height);
    std::vector<std::uint32_t> scratch;
    for (int pass = 0; pass < 3 && radius > 0; ++pass) {
        for (int y = 0; y < height; ++y)
            BoxLine(&small.Pixels[static_cast<std::size_t>(y) * width], width, 1, radius, scratch);
        for (int x = 0; x < width; ++x) BoxLine(&small.Pixels[x], height, width, radius, scratch);
    }
    // Brightness in 256ths: 0.55 becomes 141, which turns 255 into 140, and 1.0 becomes 256, which
    // leaves a channel unchanged.
    const auto factor = static_cast<std::uint32_t>(std::lround(std::clamp(brightness, 0.0, 1.0) * 256));
    for (std::uint32_t& pixel : small.Pixels) {
        const std::uint32_t r = ((pixel >> 16) & 0xFF) * factor >> 8, g = ((pixel >> 8) & 0xFF) * factor >> 8,
                            b = (pixel & 0xFF) * factor >> 8;
        pixel = (r << 16) | (g << 8) | b;
    }
    return small;
}

}  // namespace vistello

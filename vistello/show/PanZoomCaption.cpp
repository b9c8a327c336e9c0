/*
 * Blurs a copy of the text's coverage into a dark shadow, lays the coloured text over it in one
 * premultiplied image, and works out where that image goes in an area. The blur runs a box filter
 * along the rows and then the columns, twice, reusing one scratch buffer. Composing and placing
 * share no state, but both need the same width and height.
 */
#include "PanZoomCaption.h"

#include <algorithm>
#include <cmath>

namespace vistello {
namespace {

// One box pass over a line of `count` values `step` apart; outside is 0.
void BoxLine(std::uint8_t* line, int count, int step, int radius, std::vector<std::uint8_t>& scratch) {
    scratch.resize(count);
    for (int i = 0; i < count; ++i) scratch[i] = line[static_cast<std::ptrdiff_t>(i) * step];
    const int window = 2 * radius + 1;
    const auto at = [&](int i) { return i < 0 || i >= count ? 0 : scratch[i]; };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
        line[static_cast<std::ptrdiff_t>(i) * step] = static_cast<std::uint8_t>((sum + window / 2) / window);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

}  // namespace

TCaptionImage ComposeCaption(const std::vector<std::uint8_t>& coverage, int width, int height, std::uint32_t rgb,
                             int shadowRadius) {
    TCaptionImage image;
    if (width <= 0 || height <= 0 || coverage.size() < static_cast<std::size_t>(width) * height) return image;
    image.Width = width;
    image.Height = height;
    std::vector<std::uint8_t> shadow(coverage.begin(), coverage.begin() + static_cast<std::ptrdiff_t>(width) * height);
    // Two passes reach twice this far: a shadowRadius of 8 blurs by 4 a pass and stays within the
    // 8 free pixels.
    const int radius = std::max(1, shadowRadius / 2);
    std::vector<std::uint8_t> scratch;
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < height; ++y)
            BoxLine(&shadow[static_cast<std::size_t>(y) * width], width, 1, radius, scratch);
        for (int x = 0; x < width; ++x) BoxLine(&shadow[x], height, width, radius, scratch);
    }
    const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    image.Pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        const std::uint32_t text = coverage[i];
        // The shadow is black and denser than its blur, so it darkens the
        // photo around thin letters too.
        const std::uint32_t dark = std::min<std::uint32_t>(255, shadow[i] * 2) * 3 / 4;
        // The shadow counts only where the text leaves room, so alpha cannot pass 255: text 100
        // over dark 60 gives 100 + 36 = 136.
        const std::uint32_t alpha = text + dark * (255 - text) / 255;
        // Colour is scaled by text, not alpha, because the black shadow adds none.
        image.Pixels[i] = (alpha << 24) | ((r * text / 255) << 16) | ((g * text / 255) << 8) | (b * text / 255);
    }
    return image;
}

TCaptionSpot PlaceCaption(const TRectF& area, int width, int height, CaptionLayout layout, int margin) {
    const int left = static_cast<int>(std::lround(area.Left)), right = static_cast<int>(std::lround(area.Right()));
    const int top = static_cast<int>(std::lround(area.Top)), bottom = static_cast<int>(std::lround(area.Bottom()));
    TCaptionSpot spot;
    switch (layout.align) {
        case CaptionAlign::Left: spot.Left = left + margin; break;
        // The margin plays no part here; an image 120 wide in an area of 100 starts 10 left of it.
        case CaptionAlign::Center: spot.Left = left + (right - left - width) / 2; break;
        case CaptionAlign::Right: spot.Left = right - margin - width; break;
    }
    spot.Top = layout.dock == CaptionDock::Top ? top + margin : bottom - margin - height;
    return spot;
}

}  // namespace vistello

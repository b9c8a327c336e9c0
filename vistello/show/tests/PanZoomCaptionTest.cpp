/*
 * Checks the two steps of a caption separately: composing its pixels from a coverage mask, then
 * placing a caption of known size within an area.
 */
#include "PanZoomCaption.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

TEST(PanZoomCaption, LettersInTheirColourOverASoftShadowElsewhereClear) {
    // A 4 x 4 block of full coverage in a 20 x 20 image.
    const int size = 20;
    std::vector<std::uint8_t> coverage(size * size, 0);
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x) coverage[y * size + x] = 255;
    const TCaptionImage image = ComposeCaption(coverage, size, size, 0x00FF8000, 6);
    // at() steps rows by size, so with another width the checks below would read the wrong pixels.
    ASSERT_EQ(image.Width, size);
    const auto at = [&](int x, int y) { return image.Pixels[y * size + x]; };
    EXPECT_EQ(at(9, 9), 0xFFFF8000u);  // the letters, opaque, premultiplied
    EXPECT_EQ(at(0, 0), 0u);           // far away: nothing
    // Beside the letters: black, partly covering, fading outwards.
    const std::uint32_t near = at(13, 9), farther = at(15, 9);
    EXPECT_EQ(near & 0xFFFFFF, 0u);
    // Column 13 is two pixels past the block's last column and 15 is four, so alpha must drop with
    // distance.
    EXPECT_GT(near >> 24, farther >> 24);
    EXPECT_GT(near >> 24, 0u);
    EXPECT_LT(near >> 24, 255u);
}

TEST(PanZoomCaption, PlacedByThePlacementSettingInItsArea) {
    struct Case {
        CaptionLayout layout;
        TRectF area;
        TCaptionSpot spot;
    };
    // The last two numbers are width and height: the right half spans 960 to 1920.
    const TRectF whole{0, 0, 1920, 1080}, rightHalf{960, 0, 960, 1080};
    // For a 200 x 40 caption with margin 10, bottom centre is (1920 - 200) / 2 = 860 across and
    // 1080 - 40 - 10 = 1030 down; in the right half it is 960 + (960 - 200) / 2 = 1340 across.
    const Case cases[] = {
        {{CaptionDock::Bottom, CaptionAlign::Center}, whole, {860, 1030}},
        {{CaptionDock::Bottom, CaptionAlign::Left}, whole, {10, 1030}},
        {{CaptionDock::Top, CaptionAlign::Right}, whole, {1710, 10}},
        {{CaptionDock::Top, CaptionAlign::Left}, rightHalf, {970, 10}},
        {{CaptionDock::Bottom, CaptionAlign::Center}, rightHalf, {1340, 1030}},
    };
    for (const Case& c : cases) {
        const TCaptionSpot spot = PlaceCaption(c.area, 200, 40, c.layout, 10);
        EXPECT_EQ(spot.Left, c.spot.Left);
        EXPECT_EQ(spot.Top, c.spot.Top);
    }
}

}  // namespace
}  // namespace vistello

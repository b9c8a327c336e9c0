// The reduced-size decode the slideshow and the authoring tool choose.
#include "jpeg/ScaleEighths.h"

#include <gtest/gtest.h>

namespace savers {
namespace {

TEST(CoveringEighths, TheSmallestEighthThatStillCoversTheTarget) {
    const struct {
        int width, height, targetWidth, targetHeight, eighths;
    } cases[] = {
        {6000, 4000, 1280, 853, 2},    // 1500 x 1000
        {6000, 4000, 640, 427, 1},     // 750 x 500
        {12000, 9000, 1440, 1080, 1},  // 1500 x 1125
        {1600, 1200, 640, 480, 4},     // 3/8 would give 600 x 450, too few rows
        {1000, 800, 501, 400, 5},      // one column too many for a half
        {1601, 1201, 201, 151, 1},     // an eighth rounds up, as libjpeg does: 201 x 151
        {9, 9, 3, 3, 2},               // 9 * 2/8 rounds up to 3
        {640, 480, 640, 480, 8},       // shown as stored
        {320, 240, 640, 480, 8},       // enlarged afterwards
        {4000, 100, 640, 16, 2},       // a panorama: its height decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoveringEighths(c.width, c.height, c.targetWidth, c.targetHeight), c.eighths)
            << c.width << "x" << c.height << " to " << c.targetWidth << "x" << c.targetHeight;
}

}  // namespace
}  // namespace savers

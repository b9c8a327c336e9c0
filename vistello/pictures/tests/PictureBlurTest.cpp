/*
 * Checks the blurred fill on pictures made in memory: a flat colour shows the scaling and
 * darkening alone, since averaging equal pixels changes nothing, and a black and white edge shows
 * the blur at full brightness.
 */
#include "PictureBlur.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

TPictureBitmap Uniform(int width, int height, std::uint32_t colour) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

int Red(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }

TEST(PictureBlur, SmallDarkenedAndTheSameShape) {
    // The width shrinks by 40, from 3840 to 96, and so does the height, from 2560 to 64. Halving
    // C8, 64 and 32 gives 64, 32 and 19 in hex.
    const TPictureBitmap fill = BlurredFill(Uniform(3840, 2560, 0x00C86432), 96, 2, 0.5);
    EXPECT_EQ(fill.Width, 96);
    EXPECT_EQ(fill.Height, 64);
    for (std::uint32_t pixel : fill.Pixels) ASSERT_EQ(pixel, 0x00643219u);
    // A picture already small keeps its size.
    EXPECT_EQ(BlurredFill(Uniform(40, 30, 0xFFFFFF)).Width, 40);
    EXPECT_TRUE(BlurredFill(TPictureBitmap{}).Pixels.empty());
}

TEST(PictureBlur, ASharpEdgeBecomesAGradualOne) {
    // Left half black, right half white.
    TPictureBitmap picture = Uniform(64, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 32; x < 64; ++x) picture.Pixels[y * 64 + x] = 0xFFFFFF;
    const TPictureBitmap fill = BlurredFill(picture, 64, 2, 1.0);
    int steps = 0;
    for (int x = 1; x < 64; ++x) {
        const int left = Red(fill.At(x - 1, 4)), right = Red(fill.At(x, 4));
        EXPECT_LE(left, right);        // still dark to light
        EXPECT_LT(right - left, 100);  // but no hard step
        // An edge left hard would count as one step.
        if (right > left) ++steps;
    }
    EXPECT_GE(steps, 6);
    EXPECT_EQ(Red(fill.At(0, 4)), 0);
    EXPECT_EQ(Red(fill.At(63, 4)), 255);
}

}  // namespace
}  // namespace vistello

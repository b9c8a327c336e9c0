/*
 * Checks the scaling of raw picture rows into a bitmap of 0x00RRGGBB pixels. Most tests build
 * their source with Bgr, hand it to ResamplePicture in one call and compare the pixels with values
 * worked out by hand. Two tests feed a TPictureResampler through AddRows instead, band by band
 * from the top, and take the bitmap from Finish. Shrinking is expected to average areas and
 * enlarging to interpolate between pixel centres.
 */
#include "PictureResample.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

// Top-down BGR rows from 0x00RRGGBB values.
std::vector<std::uint8_t> Bgr(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t p : pixels) {
        // The low byte goes first, so 0x123456 is stored as 56 34 12, blue before green before
        // red. No padding is added, so the stride of these rows is three times the width.
        bytes.push_back(static_cast<std::uint8_t>(p));
        bytes.push_back(static_cast<std::uint8_t>(p >> 8));
        bytes.push_back(static_cast<std::uint8_t>(p >> 16));
    }
    return bytes;
}

TEST(PictureResample, SameSizeIsAnExactCopy) {
    const std::vector<std::uint32_t> pixels{0x123456, 0xFFFFFF, 0x000000, 0xABCDEF, 0x010203, 0xFE00FE};
    const auto bytes = Bgr(pixels);
    // The arguments after the data are source width, height, stride and bytes a pixel, then the
    // target width and height. Here the stride is 3 x 3 = 9.
    const TPictureBitmap out = ResamplePicture(bytes.data(), 3, 2, 9, 3, 3, 2);
    EXPECT_EQ(out.Pixels, pixels);
}

TEST(PictureResample, ShrinkingAveragesAreasInsteadOfPickingPixels) {
    // A one-pixel black and white checkerboard shrunk by two is mid grey
    // everywhere; picking pixels would give pure black or pure white.
    std::vector<std::uint32_t> board;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) board.push_back(((x + y) % 2) ? 0xFFFFFF : 0x000000);
    const auto bytes = Bgr(board);
    // Each target pixel covers two black and two white source pixels: 2 x 255 / 4 = 127.5, which
    // has to round up to 128 = 0x80.
    const TPictureBitmap out = ResamplePicture(bytes.data(), 8, 8, 24, 3, 4, 4);
    ASSERT_EQ(out.Width, 4);
    ASSERT_EQ(out.Height, 4);
    for (std::uint32_t p : out.Pixels) EXPECT_EQ(p, 0x808080u) << std::hex << p;
}

// Each target column covers 3/2 = 1.5 source columns, so the middle one is split between both. The
// results 30 and 190 are 0x1E and 0xBE.
TEST(PictureResample, ShrinkingByAFractionWeighsPartialPixels) {
    // Three columns 0, 90, 240 into two: left = (0 + 90/2) / 1.5 = 30,
    // right = (90/2 + 240) / 1.5 = 190.
    const auto bytes = Bgr({0x000000, 0x5A5A5A, 0xF0F0F0});
    const TPictureBitmap out = ResamplePicture(bytes.data(), 3, 1, 9, 3, 2, 1);
    EXPECT_EQ(out.Pixels, (std::vector<std::uint32_t>{0x1E1E1E, 0xBEBEBE}));
}

TEST(PictureResample, ChannelsStayApartAndOrientationIsKept) {
    // Quadrants red, green / blue, white; bytes are blue, green, red as in a DIB.
    std::vector<std::uint32_t> quad;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            quad.push_back(y < 20 ? (x < 30 ? 0xFF0000 : 0x00FF00) : (x < 30 ? 0x0000FF : 0xFFFFFF));
    const auto bytes = Bgr(quad);
    // Two sizes shrink, by 10 and by 4, and the last one doubles. At each of them a corner pixel
    // lies well inside one quadrant, so its colour must come out unmixed; swapped channels or a
    // flipped picture would change a corner.
    for (const auto size : {TPictureSize{6, 4}, TPictureSize{15, 10}, TPictureSize{120, 80}}) {
        const TPictureBitmap out = ResamplePicture(bytes.data(), 60, 40, 180, 3, size.Width, size.Height);
        EXPECT_EQ(out.At(0, 0), 0xFF0000u);
        EXPECT_EQ(out.At(size.Width - 1, 0), 0x00FF00u);
        EXPECT_EQ(out.At(0, size.Height - 1), 0x0000FFu);
        EXPECT_EQ(out.At(size.Width - 1, size.Height - 1), 0xFFFFFFu);
    }
}

TEST(PictureResample, EnlargingInterpolatesAndKeepsFlatAreasFlat) {
    const auto bytes = Bgr({0x000000, 0xC8C8C8});
    const TPictureBitmap out = ResamplePicture(bytes.data(), 2, 1, 6, 3, 4, 1);
    // Centres at -0.25, 0.25, 0.75, 1.25 source pixels: edges clamp.
    EXPECT_EQ(out.Pixels, (std::vector<std::uint32_t>{0x000000, 0x323232, 0x969696, 0xC8C8C8}));

    const auto flat = Bgr(std::vector<std::uint32_t>(7 * 5, 0x3C7FB1));
    // The weights of each target pixel must add up to a whole, or a flat colour would drift by a
    // step. 3 x 11 shrinks across while it grows down, so both ways of scaling meet in one
    // picture.
    for (const auto size : {TPictureSize{1, 1}, TPictureSize{3, 11}, TPictureSize{640, 480}}) {
        const TPictureBitmap out2 = ResamplePicture(flat.data(), 7, 5, 21, 3, size.Width, size.Height);
        for (std::uint32_t p : out2.Pixels) ASSERT_EQ(p, 0x3C7FB1u);
    }
}

TEST(PictureResample, RowsMayArriveInBandsWithPaddingAndFourBytesAPixel) {
    // 4 bytes a pixel with a fourth byte that must be ignored, stride padded.
    const int w = 5, h = 6, stride = 24;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * h, 0xEE);
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * stride + x * 4];
            p[0] = static_cast<std::uint8_t>(x * 10);
            p[1] = static_cast<std::uint8_t>(y * 20);
            p[2] = static_cast<std::uint8_t>(x + y);
            p[3] = 0x7F;
            expected.push_back(static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)));
        }
    TPictureResampler resampler(w, h, w, h);
    resampler.AddRows(bytes.data(), stride, 2, 4);
    resampler.AddRows(bytes.data() + 2 * stride, stride, 3, 4);
    // Five rows of six are in by now, and the buffer ends after the sixth. The count must be cut
    // to the one row left before anything is read, or the read would run past the buffer.
    resampler.AddRows(bytes.data() + 5 * stride, stride, 5, 4);  // more rows than remain: ignored
    EXPECT_EQ(resampler.Finish().Pixels, expected);
}

TEST(PictureResample, RowsNeverAddedCountAsBlackWhileScalingEitherWay) {
    // Rows are scaled as they come and let go of: a picture fed only its top
    // rows comes out as one whose other rows are black, shrinking or growing.
    const int w = 7, h = 11;
    std::vector<std::uint32_t> pixels;
    // The unsigned product wraps modulo 2^32, which is well defined, and gives varied pixels that
    // are the same on each run.
    for (int i = 0; i < w * h; ++i) pixels.push_back(static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF);
    const auto bytes = Bgr(pixels);
    for (const auto size : {TPictureSize{3, 4}, TPictureSize{5, 7}, TPictureSize{9, 23}, TPictureSize{7, 1}}) {
        for (const int added : {0, 4, 10}) {
            SCOPED_TRACE(::testing::Message() << size.Width << "x" << size.Height << ", " << added << " rows");
            std::vector<std::uint8_t> topOnly = bytes;
            // Builds the reference picture: the rows from `added` down are set to zero, and it is
            // then scaled whole for comparison with the resampler that got only the top rows.
            std::fill(topOnly.begin() + static_cast<std::ptrdiff_t>(added) * w * 3, topOnly.end(), 0);
            TPictureResampler resampler(w, h, size.Width, size.Height);
            // One row a call, so a target row that spans several source rows has to be carried
            // over from call to call.
            for (int y = 0; y < added; ++y) resampler.AddRows(bytes.data() + y * w * 3, w * 3, 1, 3);
            EXPECT_EQ(resampler.Finish().Pixels,
                      ResamplePicture(topOnly.data(), w, h, w * 3, 3, size.Width, size.Height).Pixels);
        }
    }
}

// A target side of 0 must give no pixels, even though the source is a valid single pixel.
TEST(PictureResample, ZeroSizesGiveAnEmptyBitmap) {
    const auto bytes = Bgr({0xFFFFFF});
    for (const auto size : {TPictureSize{0, 5}, TPictureSize{5, 0}, TPictureSize{0, 0}}) {
        const TPictureBitmap out = ResamplePicture(bytes.data(), 1, 1, 3, 3, size.Width, size.Height);
        EXPECT_TRUE(out.Pixels.empty());
    }
}

}  // namespace
}  // namespace vistello

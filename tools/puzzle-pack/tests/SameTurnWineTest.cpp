// The slideshow and puzzle-pack turn one awkward photo the same way: a JPEG
// with two EXIF segments that disagree (stored as orientation 6 describes,
// the first segment says 6, the second 3), from the slideshow's fixtures.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PackPlatform.h"
#include "WicPictureLoader.h"

namespace {

// Made by vistello/pictures/win32/tests/make-picture-fixtures.sh; this test runs in
// tools/puzzle-pack of the build tree.
std::string Fixture() {
    char full[MAX_PATH];
    const DWORD n =
        GetFullPathNameA("..\\..\\vistello\\pictures\\picture-fixtures\\orient\\two-exif.jpg", MAX_PATH, full, nullptr);
    return std::string(full, n);
}

TEST(SameTurn, TheSlideshowAndPuzzlePackTurnTwoDisagreeingExifSegmentsAlike) {
    const std::string file = Fixture();
    vistello::TWicPictureLoader slideshow;
    vistello::TLoadedPicture shown;
    ASSERT_TRUE(slideshow.Load(file, vistello::TPictureReader::Picture, {640, 480, false}, shown)) << file;
    const puzzlepack::RgbImage packed = puzzlepack::ReadPicture(file);

    EXPECT_EQ(slideshow.LastOrientation(), 6);
    EXPECT_EQ(puzzlepack::JpegExifOrientation(puzzlepack::ReadFileBytes(file)), 6);
    ASSERT_EQ(shown.Bitmap.Width, 64);
    ASSERT_EQ(shown.Bitmap.Height, 48);
    ASSERT_EQ(packed.width, 64);
    ASSERT_EQ(packed.height, 48);
    // Upright: red, lime / blue, white quadrants, pixel for pixel alike.
    int worst = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t s = shown.Bitmap.At(x, y);
            const std::uint8_t* p = &packed.pixels[(static_cast<std::size_t>(y) * 64 + x) * 3];
            worst = std::max({worst, std::abs(static_cast<int>(s >> 16 & 0xFF) - p[0]),
                              std::abs(static_cast<int>(s >> 8 & 0xFF) - p[1]),
                              std::abs(static_cast<int>(s & 0xFF) - p[2])});
        }
    }
    EXPECT_LE(worst, 2);
    const std::uint8_t* topLeft = &packed.pixels[(static_cast<std::size_t>(12) * 64 + 16) * 3];
    EXPECT_GT(topLeft[0], 240);
    EXPECT_LT(topLeft[1], 16);
    EXPECT_LT(topLeft[2], 16);
}

}  // namespace

#include "PictureOrientation.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

// A stored picture whose every pixel tells where it was: 0xXXYY.
TPictureBitmap Numbered(int w, int h) {
    TPictureBitmap b{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Pixels.push_back(static_cast<std::uint32_t>(x << 8 | y));
    return b;
}

enum Side { Top, Bottom, Left, Right };

TEST(PictureOrientation, EachOrientationPutsTheFirstRowAndColumnOnItsSide) {
    // The tag's meaning: the side of the screen along which the stored first
    // row runs, and the side along which the stored first column runs.
    const struct {
        int orientation;
        Side firstRow, firstColumn;
    } cases[] = {
        {1, Top, Left}, {2, Top, Right}, {3, Bottom, Right}, {4, Bottom, Left},
        {5, Left, Top}, {6, Right, Top}, {7, Right, Bottom}, {8, Left, Bottom},
    };
    const int w = 4, h = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const TPictureBitmap upright = TurnUpright(Numbered(w, h), c.orientation);
        const bool swapped = c.orientation >= 5;
        const TPictureSize size = swapped ? TPictureSize{h, w} : TPictureSize{w, h};
        ASSERT_EQ((TPictureSize{upright.Width, upright.Height}), size);
        ASSERT_EQ(upright.Pixels.size(), static_cast<std::size_t>(w * h));
        EXPECT_EQ(UprightSize({w, h}, c.orientation), size);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Stored (x, y) lies y steps in from the first row's side and
                // x steps in from the first column's side.
                int ux = 0, uy = 0;
                const auto place = [&](Side side, int steps) {
                    switch (side) {
                        case Top: uy = steps; break;
                        case Bottom: uy = size.Height - 1 - steps; break;
                        case Left: ux = steps; break;
                        case Right: ux = size.Width - 1 - steps; break;
                    }
                };
                place(c.firstRow, y);
                place(c.firstColumn, x);
                EXPECT_EQ(upright.At(ux, uy), static_cast<std::uint32_t>(x << 8 | y)) << x << "," << y;
            }
        }
    }
}

TEST(PictureOrientation, UnknownValuesLeaveThePictureAsStored) {
    const TPictureBitmap stored = Numbered(3, 2);
    for (int orientation : {0, 9, -1, 65535}) {
        EXPECT_FALSE(IsKnownOrientation(orientation));
        EXPECT_EQ(UprightSize({3, 2}, orientation), (TPictureSize{3, 2}));
        EXPECT_EQ(TurnUpright(stored, orientation).Pixels, stored.Pixels);
    }
}

TEST(PictureOrientation, EmptyAndOneRowPicturesTurn) {
    const TPictureBitmap empty = TurnUpright(TPictureBitmap{}, orRightTop);
    EXPECT_TRUE(empty.Pixels.empty());
    const TPictureBitmap column = TurnUpright(Numbered(5, 1), orRightTop);
    EXPECT_EQ((TPictureSize{column.Width, column.Height}), (TPictureSize{1, 5}));
    EXPECT_EQ(column.At(0, 4), 4u << 8);  // the first row now runs down the right side
}

}  // namespace
}  // namespace vistello

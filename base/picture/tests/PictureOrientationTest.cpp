#include "picture/PictureOrientation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace savers {
namespace {

// A picture of 4-byte pixels, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A stored picture whose every pixel tells where it was: 0xXXYY.
Picture Numbered(int w, int h) {
    Picture b{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.pixels.push_back(static_cast<std::uint32_t>(x << 8 | y));
    return b;
}

Picture Turned(const Picture& stored, int orientation) {
    Picture upright;
    const bool swap = OrientationSwapsSides(orientation);
    upright.width = swap ? stored.height : stored.width;
    upright.height = swap ? stored.width : stored.height;
    upright.pixels.resize(stored.pixels.size());
    TurnPixels(reinterpret_cast<const std::uint8_t*>(stored.pixels.data()), stored.width, stored.height, 4, orientation,
               reinterpret_cast<std::uint8_t*>(upright.pixels.data()));
    return upright;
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
        EXPECT_TRUE(IsKnownOrientation(c.orientation));
        const Picture upright = Turned(Numbered(w, h), c.orientation);
        const bool swapped = c.orientation >= 5;
        EXPECT_EQ(OrientationSwapsSides(c.orientation), swapped);
        const int uw = swapped ? h : w, uh = swapped ? w : h;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Stored (x, y) lies y steps in from the first row's side and
                // x steps in from the first column's side.
                int ux = 0, uy = 0;
                const auto place = [&](Side side, int steps) {
                    switch (side) {
                        case Top: uy = steps; break;
                        case Bottom: uy = uh - 1 - steps; break;
                        case Left: ux = steps; break;
                        case Right: ux = uw - 1 - steps; break;
                    }
                };
                place(c.firstRow, y);
                place(c.firstColumn, x);
                EXPECT_EQ(upright.At(ux, uy), static_cast<std::uint32_t>(x << 8 | y)) << x << "," << y;
                int sx = -1, sy = -1;
                StoredPixelAt(c.orientation, w, h, ux, uy, sx, sy);
                EXPECT_EQ(sx, x);
                EXPECT_EQ(sy, y);
            }
        }
    }
}

TEST(PictureOrientation, EveryPixelSizeTurnsAlike) {
    // Three-byte pixels (puzzle-pack's RGB) and odd sizes move as four-byte ones do.
    const Picture numbered = Numbered(5, 3);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const Picture four = Turned(numbered, orientation);
        for (std::size_t bytes : {1u, 3u, 4u, 7u}) {
            std::vector<std::uint8_t> stored(numbered.pixels.size() * bytes), upright(stored.size());
            for (std::size_t i = 0; i < numbered.pixels.size(); ++i)
                std::memset(&stored[i * bytes], static_cast<int>(i), bytes);
            TurnPixels(stored.data(), 5, 3, bytes, orientation, upright.data());
            for (std::size_t i = 0; i < four.pixels.size(); ++i) {
                const std::uint32_t p = four.pixels[i];
                const std::size_t from = static_cast<std::size_t>(p & 0xFF) * 5 + (p >> 8);
                for (std::size_t b = 0; b < bytes; ++b)
                    ASSERT_EQ(upright[i * bytes + b], static_cast<std::uint8_t>(from)) << orientation << " " << bytes;
            }
        }
    }
}

TEST(PictureOrientation, UnknownValuesLeaveThePictureAsStored) {
    const Picture stored = Numbered(3, 2);
    for (int orientation : {0, 9, -1, 65535}) {
        EXPECT_FALSE(IsKnownOrientation(orientation));
        EXPECT_FALSE(OrientationSwapsSides(orientation));
        EXPECT_EQ(Turned(stored, orientation).pixels, stored.pixels);
    }
}

TEST(PictureOrientation, EmptyAndOneRowPicturesTurn) {
    const Picture empty = Turned(Picture{}, kRightTop);
    EXPECT_TRUE(empty.pixels.empty());
    const Picture column = Turned(Numbered(5, 1), kRightTop);
    EXPECT_EQ(column.width, 1);
    EXPECT_EQ(column.height, 5);
    EXPECT_EQ(column.At(0, 4), 4u << 8);  // the first row now runs down the right side
}

}  // namespace
}  // namespace savers

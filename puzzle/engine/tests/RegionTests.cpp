// The even-odd span region and the blits it clips.
#include <gtest/gtest.h>

#include <vector>

#include "Region.h"
#include "Surface.h"

namespace puzzle {
namespace {

Region Polygon(std::vector<Point> points) {
    Region r;
    r.SetPolygon(points.data(), static_cast<int>(points.size()));
    return r;
}

TEST(Region, RectangleCoversItsPixelsRightAndBottomExclusive) {
    const Region r = Polygon({{2, 3}, {12, 3}, {12, 8}, {2, 8}});
    EXPECT_TRUE(r.Exists());
    EXPECT_EQ(r.Box(), (Rect{2, 3, 12, 8}));
    EXPECT_EQ(r.Area(), 50);
    EXPECT_TRUE(r.Contains(2, 3));
    EXPECT_TRUE(r.Contains(11, 7));
    EXPECT_FALSE(r.Contains(12, 7));
    EXPECT_FALSE(r.Contains(11, 8));
    // The same rectangle traced the other way round is the same region.
    EXPECT_EQ(Polygon({{2, 8}, {12, 8}, {12, 3}, {2, 3}}).Area(), 50);
}

TEST(Region, EvenOddLeavesOverlapsOpen) {
    // One polygon running round two overlapping squares: their overlap is
    // crossed twice and stays outside.
    const Region r = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}});
    EXPECT_FALSE(r.Contains(7, 7));
    EXPECT_TRUE(r.Contains(2, 2));
    EXPECT_TRUE(r.Contains(12, 12));
    EXPECT_EQ(r.Area(), 100 + 100 - 2 * 25);
    EXPECT_EQ(r.Box(), (Rect{0, 0, 15, 15}));
}

TEST(Region, PolygonsSharingAnEdgeCoverEachPixelOnce) {
    // A 20 x 20 square cut along a slanted line into two quadrilaterals.
    const Region a = Polygon({{0, 0}, {13, 0}, {6, 20}, {0, 20}});
    const Region b = Polygon({{13, 0}, {20, 0}, {20, 20}, {6, 20}});
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(a.Contains(x, y) + b.Contains(x, y), 1) << x << "," << y;
        }
    }
    EXPECT_EQ(a.Area() + b.Area(), 400);
}

TEST(Region, DegenerateInputsGiveAnEmptyRegion) {
    EXPECT_TRUE(Polygon({}).IsEmpty());
    EXPECT_TRUE(Polygon({{0, 0}, {10, 10}}).IsEmpty());
    EXPECT_TRUE(Polygon({{0, 0}, {10, 0}, {20, 0}}).IsEmpty());  // flat
    EXPECT_TRUE(Polygon({{0, 0}, {10, 0}, {20, 0}}).Exists());
    Region none;
    EXPECT_FALSE(none.Exists());
    EXPECT_EQ(none.Box(), (Rect{}));
}

TEST(Region, OffsetAndIntersection) {
    Region r = Polygon({{0, 0}, {10, 0}, {0, 10}});  // a triangle
    const int area = r.Area();
    r.Offset(-5, 7);
    // Pixel centres on the slanted edge fall outside: 9 pixels in the top row.
    EXPECT_EQ(r.Box(), (Rect{-5, 7, 4, 16}));
    EXPECT_EQ(r.Area(), area);
    EXPECT_TRUE(r.Contains(-5, 7));
    EXPECT_FALSE(r.Contains(4, 16));

    const Region part = r.Intersected(Rect{-3, 8, 100, 10});
    EXPECT_EQ(part.Box().top, 8);
    EXPECT_EQ(part.Box().bottom, 10);
    EXPECT_EQ(part.Box().left, -3);
    for (int y = 0; y < 20; ++y)
        for (int x = -10; x < 10; ++x)
            EXPECT_EQ(part.Contains(x, y), r.Contains(x, y) && x >= -3 && y >= 8 && y < 10) << x << "," << y;
    EXPECT_TRUE(r.Intersected(Rect{50, 50, 60, 60}).IsEmpty());
}

// A surface filled with one grey value per pixel index, and a source with another.
struct BlitFixture : ::testing::Test {
    OwnedSurface dst{16, 12};
    OwnedSurface src{8, 8};
    void SetUp() override {
        dst.View().Fill(Rect{0, 0, 16, 12}, Rgb(1, 1, 1));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint8_t* p = src.View().PixelAt(x, y);
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 200;
            }
    }
    bool Untouched(int x, int y) { return dst.View().PixelAt(x, y)[2] == 1; }
};

TEST_F(BlitFixture, CopyThroughRegionWritesOnlyRegionPixelsInsideTheClip) {
    const Region rgn = Polygon({{0, 0}, {6, 0}, {6, 6}, {0, 6}});
    // Region moved to device (4, 3); source (1, 1) lands on logical (3, 2),
    // which with origin (-1, -1) is device (4, 3).
    dst.View().SetOrigin(Point{-1, -1});
    CopyThroughRegion(dst.View(), 3, 2, 8, 8, src.View(), 1, 1, rgn, 4, 3, Rect{0, 0, 9, 100});
    dst.View().SetOrigin(Point{});
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 10 && y >= 3 && y < 9 && x < 9;
            if (inside) {
                const std::uint8_t* p = dst.View().PixelAt(x, y);
                EXPECT_EQ(p[0], x - 4 + 1) << x << "," << y;
                EXPECT_EQ(p[1], y - 3 + 1);
            } else {
                EXPECT_TRUE(Untouched(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(BlitFixture, StretchThroughRegionDropsAndRepeatsPixels) {
    const Region rgn = Polygon({{0, 0}, {16, 0}, {16, 4}, {0, 4}});
    // 8 x 8 source squeezed into 16 x 4: columns doubled, every other row dropped.
    StretchThroughRegion(dst.View(), Rect{0, 0, 16, 4}, src.View(), Rect{0, 0, 8, 8}, rgn, 0, 0, dst.View().Bounds());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(dst.View().PixelAt(x, y)[0], x / 2);
            EXPECT_EQ(dst.View().PixelAt(x, y)[1], 2 * y);
        }
    EXPECT_TRUE(Untouched(0, 4));
}

}  // namespace
}  // namespace puzzle

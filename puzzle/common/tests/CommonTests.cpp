#include <gtest/gtest.h>

#include "Random.h"
#include "Surface.h"

namespace puzzle {
namespace {

TEST(Random, FollowsTheLinearCongruentialRecurrence) {
    SeedRandom(0);
    // state 2531011 -> 38; then 505908858 -> 7719; then 3539360597 -> 21238
    EXPECT_EQ(NextRandom(), 38);
    EXPECT_EQ(NextRandom(), 7719);
    EXPECT_EQ(NextRandom(), 21238);
    SeedRandom(38400);
    EXPECT_EQ(RandomState(), 38400u);
}

TEST(Rects, IntersectAndUnionFollowWin32Rules) {
    EXPECT_EQ(IntersectRects({0, 0, 10, 10}, {5, 5, 20, 20}), (Rect{5, 5, 10, 10}));
    EXPECT_EQ(IntersectRects({0, 0, 10, 10}, {10, 0, 20, 10}), Rect{});
    EXPECT_EQ(UnionRects(Rect{}, {1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(UnionRects({0, 0, 2, 2}, {5, 5, 6, 6}), (Rect{0, 0, 6, 6}));
}

TEST(Surface, BottomUpViewPutsTheFirstMemoryRowAtTheBottom) {
    std::vector<std::uint8_t> dib(static_cast<size_t>(DibStride24(3)) * 2, 0);
    dib[0] = 7;  // first byte of memory row 0
    Surface s = Surface::OfBottomUpDib(dib.data(), 3, 2);
    EXPECT_EQ(*s.PixelAt(0, 1), 7);
    EXPECT_EQ(s.Stride(), -12);
}

TEST(Surface, CopyRectClipsBothSidesAndHonoursOrigins) {
    OwnedSurface src(4, 4), dst(4, 4);
    src.View().Fill({0, 0, 4, 4}, Rgb(10, 20, 30));
    dst.View().SetOrigin({2, 2});  // logical (2,2) is pixel (0,0)
    CopyRect(dst.View(), 0, 0, 4, 4, src.View(), 0, 0);
    // Only logical (2..3, 2..3) exist in dst, i.e. pixels (0..1, 0..1).
    EXPECT_EQ(dst.View().PixelAt(1, 1)[2], 10);
    EXPECT_EQ(dst.View().PixelAt(2, 2)[2], 0);
}

TEST(Surface, StretchNearestRepeatsPixels) {
    OwnedSurface src(2, 1), dst(4, 2);
    src.View().Fill({0, 0, 1, 1}, Rgb(255, 0, 0));
    src.View().Fill({1, 0, 2, 1}, Rgb(0, 0, 255));
    StretchNearest(dst.View(), {0, 0, 4, 2}, src.View(), {0, 0, 2, 1});
    EXPECT_EQ(dst.View().PixelAt(1, 1)[2], 255);
    EXPECT_EQ(dst.View().PixelAt(2, 0)[0], 255);
}

}  // namespace
// A surface made smaller, or empty, gives its memory back: the show frees
// its 24 MB frame that way while the pieces are assembled.
TEST(OwnedSurface, ResizeHoldsExactlyThePixelsOfTheNewSize) {
    OwnedSurface s(1000, 500);
    EXPECT_EQ(s.HeldBytes(), 3000u * 500u);
    s.Resize(10, 10);
    EXPECT_EQ(s.HeldBytes(), 32u * 10u);
    EXPECT_EQ(s.View().Stride(), 32);
    s.Resize(0, 0);
    EXPECT_EQ(s.HeldBytes(), 0u);
    EXPECT_TRUE(s.View().IsNull());
    s.Resize(2, 3);
    EXPECT_EQ(s.View().Width(), 2);
    EXPECT_EQ(s.View().PixelAt(1, 2)[2], 0);  // new pixels are black
}

}  // namespace puzzle

// Piece angles, boxes, bitmaps, masks, relief and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "EngineTestSupport.h"
#include "Random.h"

namespace puzzle {
namespace {

using testing::CutDocument;
using testing::FakeHost;

TEST(Angles, SineAndCosineUseTheShortPi) {
    struct Case {
        int angle, sin64, cos64;
    };
    for (const Case c :
         {Case{0, 0, 64}, Case{45, 45, 45}, Case{90, 63, 0}, Case{180, 0, -63}, Case{270, -63, 0}, Case{30, 31, 55}}) {
        EXPECT_EQ(SinTimes64(c.angle), c.sin64) << c.angle;
        EXPECT_EQ(CosTimes64(c.angle), c.cos64) << c.angle;
    }
}

TEST(Angles, RotateByWrapsIntoZeroTo359) {
    g_picture = PictureRef{nullptr, 800, 600, DibStride24(800), 0};
    struct Case {
        int from, delta, to;
    };
    for (const Case c : {Case{5, -10, 355}, Case{0, 370, 10}, Case{350, 20, 10}, Case{0, -180, 180}, Case{10, -22, 348},
                         Case{200, 180, 20}}) {
        CJigsawPiece piece({6400, 6400}, {12800, 6400}, {12800, 12800}, {6400, 12800});
        piece.m_nAngle = c.from;
        piece.RotateBy(c.delta);
        EXPECT_EQ(piece.m_nAngle, c.to) << c.from << " + " << c.delta;
        EXPECT_EQ(piece.m_nSin, SinTimes64(c.to));
        EXPECT_EQ(piece.m_nCos, CosTimes64(c.to));
    }
}

// A bare piece with a 100 x 80 home box whose pivot is the box centre.
struct BoxPiece : ::testing::Test {
    CPiece piece;
    void SetUp() override {
        piece.m_rcHome = Rect{0, 0, 100, 80};
        piece.m_ptPivot = Point{64 * 50, 64 * 40};
        piece.UpdateRotatedBox();
    }
};

TEST_F(BoxPiece, QuarterTurnBoxIsSlightlySmaller) {
    EXPECT_EQ(piece.m_rcRotated, (Rect{0, 0, 100, 80}));
    piece.m_nAngle = 90;
    piece.m_nSin = 63;
    piece.m_nCos = 0;
    piece.UpdateRotatedBox();
    EXPECT_EQ(piece.m_rcRotated, (Rect{10, -10, 89, 89}));
}

TEST_F(BoxPiece, SampleOriginPerQuadrant) {
    piece.m_rcRotated = Rect{10, 20, 110, 100};
    struct Case {
        int angle;
        Point origin;
    };
    // sin(30 x 3.14 / 180) x 80 = 39.98 truncates to 39.
    for (const Case c :
         {Case{0, {10, 20}}, Case{30, {49, 20}}, Case{120, {110, 59}}, Case{210, {96, 100}}, Case{300, {10, 106}}}) {
        piece.m_nAngle = c.angle;
        EXPECT_EQ(piece.GetSampleOrigin(), c.origin) << c.angle;
    }
}

TEST_F(BoxPiece, BitmapAndMaskSizesFollowQualityAndScale) {
    g_picture = PictureRef{};
    piece.m_nScale = 96;
    struct Case {
        int quality, width, height;
    };
    for (const Case c : {Case{1, 98, 79}, Case{2, 50, 40}, Case{3, 34, 28}, Case{4, 26, 21}}) {
        piece.m_nQuality = c.quality;
        piece.BuildBitmap();
        EXPECT_EQ(piece.m_bmihPiece.biWidth, c.width) << c.quality;
        EXPECT_EQ(piece.m_bmihPiece.biHeight, c.height) << c.quality;
        EXPECT_EQ(piece.m_bmihPiece.biBitCount, 24);
        EXPECT_EQ(piece.m_bmihPiece.biSizeImage, static_cast<std::uint32_t>(DibStride24(c.width) * c.height));
        EXPECT_EQ(piece.m_bmihPiece.biXPelsPerMeter, 2835);
        EXPECT_FALSE(piece.HasMask());  // the mask lives only inside BuildBitmap
    }
    piece.m_nQuality = 1;
    piece.BuildMask();
    ASSERT_TRUE(piece.HasMask());
    EXPECT_EQ(piece.m_nMaskWidth, 102);
    EXPECT_EQ(piece.m_nMaskHeight, 83);
    EXPECT_EQ(piece.MaskStride(), 104);
    EXPECT_EQ(piece.m_pMaskBits.size(), 104u * 83u);
    ASSERT_EQ(piece.m_pMaskInfo.size(), 1068u);
    BitmapInfoHeader header;
    std::memcpy(&header, piece.m_pMaskInfo.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 102);
    EXPECT_EQ(header.biHeight, 83);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biSizeImage, 104u * 83u);

    piece.m_nQuality = 2;
    piece.BuildMask();  // no mask below full quality
    EXPECT_FALSE(piece.HasMask());
}

TEST_F(BoxPiece, BitmapIsReusedWhileItsSizeFitsAndDroppedBySetScale) {
    g_picture = PictureRef{};
    piece.BuildBitmap();
    ASSERT_TRUE(piece.HasBitmap());
    piece.m_pPieceBits[0] = 77;  // a mark that only a rebuild would clear
    piece.m_nAngle = 1;          // same box: still reused
    piece.BuildBitmap();
    EXPECT_EQ(piece.m_pPieceBits[0], 77);
    piece.m_nQuality = 2;
    piece.BuildBitmap();
    EXPECT_NE(piece.m_pPieceBits[0], 77);
    piece.SetScale(50);
    EXPECT_FALSE(piece.HasBitmap());
    EXPECT_EQ(piece.m_bmihPiece.biWidth, 0);
    EXPECT_EQ(piece.m_nScale, 50);
}

// A 4 x 4 picture, bottom-up, pixel (x, row in memory) = (10 x + r + 1, 50, 60).
struct TinyPicture : ::testing::Test {
    std::vector<std::uint8_t> bits;
    void SetUp() override {
        bits.assign(12 * 4, 0);
        for (int r = 0; r < 4; ++r)
            for (int x = 0; x < 4; ++x) {
                bits[static_cast<std::size_t>(r * 12 + 3 * x)] = static_cast<std::uint8_t>(10 * x + r + 1);
                bits[static_cast<std::size_t>(r * 12 + 3 * x + 1)] = 50;
                bits[static_cast<std::size_t>(r * 12 + 3 * x + 2)] = 60;
            }
        g_picture = PictureRef{bits.data(), 4, 4, 12, 48};
    }
};

TEST_F(TinyPicture, AngleZeroCopiesThePictureAndTestsOnlyTheByteOffset) {
    CPiece piece;
    piece.m_rcHome = Rect{0, 0, 4, 4};
    piece.m_ptPivot = Point{128, 128};
    piece.UpdateRotatedBox();
    piece.m_nQuality = 2;  // no relief, so the bytes are the samples themselves
    piece.m_nScale = 200;  // one picture pixel per bitmap pixel at level 2
    piece.BuildBitmap();
    ASSERT_EQ(piece.m_bmihPiece.biWidth, 6);
    ASSERT_EQ(piece.m_bmihPiece.biHeight, 6);
    const int sb = piece.BitmapStride();
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const std::uint8_t* px = piece.m_pPieceBits.data() + r * sb + 3 * c;
            // Memory row r samples picture memory row r; a column past the
            // right edge reads on into the next row while the offset is valid.
            const int o = r * 12 + 3 * c;
            const std::uint8_t expected = o < 48 ? bits[static_cast<std::size_t>(o)] : 0;
            EXPECT_EQ(px[0], expected) << r << "," << c;
        }
    }
    // Column 4 of row 0 is picture row 1, column 0.
    EXPECT_EQ(piece.m_pPieceBits[3 * 4], 10 * 0 + 1 + 1);
}

TEST(Sampling, PixelsNeedAllThreeBytesInsideThePicture) {
    // A 1 x 2 picture: rows of 4 bytes (one padding byte each).
    std::vector<std::uint8_t> bits = {10, 11, 12, 99, 20, 21, 22, 98};
    g_picture = PictureRef{bits.data(), 1, 2, 4, 8};
    CPiece piece;
    piece.m_rcHome = Rect{0, 0, 1, 2};
    piece.m_ptPivot = Point{32, 64};
    piece.UpdateRotatedBox();
    piece.m_nQuality = 2;
    piece.m_nScale = 200;
    piece.BuildBitmap();
    ASSERT_EQ(piece.m_bmihPiece.biWidth, 3);
    ASSERT_EQ(piece.m_bmihPiece.biHeight, 4);
    const int sb = piece.BitmapStride();
    auto px = [&](int r, int c) {
        const std::uint8_t* p = piece.m_pPieceBits.data() + r * sb + 3 * c;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(0, 0), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(px(0, 1), (std::vector<int>{99, 20, 21}));  // past the column, still inside the bytes
    EXPECT_EQ(px(1, 0), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(px(1, 1), (std::vector<int>{0, 0, 0}));  // would run past the last byte
    EXPECT_EQ(px(2, 0), (std::vector<int>{0, 0, 0}));  // above the picture
}

TEST(Bevel, ThresholdsAroundFlat) {
    struct Case {
        int mask;
        int in, out;
    };
    const Case cases[] = {{127, 100, 100}, {120, 100, 100}, {136, 100, 100}, {137, 100, 109}, {119, 100, 91},
                          {0, 100, 0},     {0, 200, 72},    {255, 200, 255}, {255, 100, 227}};
    for (const Case& c : cases) {
        CPiece piece;
        piece.m_bmihPiece.biWidth = 1;
        piece.m_bmihPiece.biHeight = 1;
        piece.m_pPieceBits.assign(4, static_cast<std::uint8_t>(c.in));
        piece.m_nMaskWidth = 5;  // the mask is 4 pixels wider and higher
        piece.m_nMaskHeight = 5;
        piece.m_pMaskBits.assign(8 * 5, 0);
        piece.m_pMaskBits[3 * 8 + 3] = static_cast<std::uint8_t>(c.mask);  // row m, column m
        piece.ApplyBevel();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(piece.m_pPieceBits[static_cast<std::size_t>(i)], c.out) << c.mask << " on " << c.in;
    }
}

// The relief arithmetic on masks small enough to follow by hand (margin 1).
struct SmallMask : ::testing::Test {
    CPiece piece;
    void SetUp() override { g_nBevelWidth = 1; }
    void TearDown() override { g_nBevelWidth = 3; }
    void Load(int w, int h, std::vector<std::uint8_t> bits) {
        piece.m_nMaskWidth = w;
        piece.m_nMaskHeight = h;
        piece.m_pMaskBits = std::move(bits);
    }
};

TEST_F(SmallMask, EmbossTakesTheDifferenceAcrossTheDiagonal) {
    // Memory rows of a 4 x 4 mask with a 2 x 2 block in the middle.
    Load(4, 4, {0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0});
    piece.EmbossMask();
    // off = 3, N = 5: bytes 3..7 become clamp(in[k] - in[k + 6] + 127).
    EXPECT_EQ(piece.m_pMaskBits, (std::vector<std::uint8_t>{0, 0, 0, 0, 127, 127, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0}));
}

TEST_F(SmallMask, SmoothRunsRowsThenColumnsBothWays) {
    Load(4, 1, {0, 255, 0, 0, 9, 9, 9, 9});  // padding bytes stay as they are
    piece.SmoothMask();
    EXPECT_EQ(piece.m_pMaskBits, (std::vector<std::uint8_t>{34, 45, 38, 35, 9, 9, 9, 9}));

    Load(1, 4, {0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    piece.SmoothMask();
    EXPECT_EQ(piece.m_pMaskBits[0], 35);
    EXPECT_EQ(piece.m_pMaskBits[4], 46);
    EXPECT_EQ(piece.m_pMaskBits[8], 39);
    EXPECT_EQ(piece.m_pMaskBits[12], 36);
}

TEST(Mask, FullQualityMaskIsInsideBrightUpperLeftDarkLowerRight) {
    CutDocument cut(400, 300, 100, 80, 1);
    CPuzzle& doc = cut.doc;
    CPiece& piece = doc.m_groups.front()->FirstPiece();
    piece.BuildMask();
    ASSERT_TRUE(piece.HasMask());
    const int s = piece.MaskStride(), h = piece.m_nMaskHeight, w = piece.m_nMaskWidth;
    auto at = [&](int x, int y) { return piece.m_pMaskBits[static_cast<std::size_t>((h - 1 - y) * s + x)]; };
    // Flat inside (within the band the relief leaves alone), lit along the
    // upper left rim, shaded along the lower right one.
    EXPECT_GE(at(w / 2, h / 2), 120);
    EXPECT_LE(at(w / 2, h / 2), 136);
    EXPECT_GT(at(4, h / 2), 136);
    EXPECT_GT(at(w / 2, 4), 136);
    EXPECT_LT(at(w - 5, h / 2), 120);
    EXPECT_LT(at(w / 2, h - 5), 120);
}

TEST(Draw, FullQualityCopiesThroughTheRegionAtTheRoundedOffset) {
    CutDocument cut(400, 300, 300, 200, 6, 4);
    CPuzzle& doc = cut.doc;
    ASSERT_EQ(doc.m_nScale, 100);
    CPiece& piece = (*std::next(doc.m_groups.begin(), 4))->FirstPiece();  // an inner piece

    OwnedSurface home(400, 300), moved(400, 300);
    home.View().Fill(Rect{0, 0, 400, 300}, Rgb(0, 0, 0));
    moved.View().Fill(Rect{0, 0, 400, 300}, Rgb(0, 0, 0));
    piece.Draw(home.View());
    // (32, -31) sub-pixel units round to (1, 0) pixels, and logical
    // coordinates shift by the surface's origin (-5, 7).
    piece.MoveBy(Point{32, -31});
    moved.View().SetOrigin(Point{-5, 7});
    piece.Draw(moved.View());
    EXPECT_EQ(moved.View().Origin(), (Point{-5, 7}));

    // Drawing keeps only the pixels the region shows; the bitmap they came
    // from is made again here to compare with.
    EXPECT_TRUE(piece.HasPackedBitmap());
    EXPECT_FALSE(piece.HasBitmap());
    EXPECT_EQ(piece.PackedBytes(), 3u * static_cast<std::size_t>(piece.m_rgn.Area()));
    piece.BuildBitmap();
    const Rect box = piece.m_rgn.Box();
    const Rect R = piece.m_rcRotated;
    const Surface bitmap =
        Surface::OfBottomUpDib(piece.m_pPieceBits.data(), piece.m_bmihPiece.biWidth, piece.m_bmihPiece.biHeight);
    int inside = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const std::uint8_t* a = home.View().PixelAt(x, y);
            const bool in = piece.m_rgn.Contains(x, y);
            if (!in) {
                EXPECT_EQ(a[0] | a[1] | a[2], 0) << x << "," << y;
                continue;
            }
            ++inside;
            const std::uint8_t* expected = bitmap.PixelAt(x - R.left, y - R.top);
            ASSERT_EQ(std::memcmp(a, expected, 3), 0) << x << "," << y;
            const std::uint8_t* b = moved.View().PixelAt(x + 1 + 5, y - 7);
            if (y - 7 >= 0) {
                ASSERT_EQ(std::memcmp(a, b, 3), 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(inside, piece.m_rgn.Area());
    EXPECT_GT(box.Width(), 50);
}

// Freed bitmaps and masks are kept for later builds, and a turned piece packs
// into its old storage: what another piece or angle left there must not show.
TEST(Draw, ReusedBuffersGiveTheSamePixelsAsFreshOnes) {
    CutDocument cut(400, 300, 300, 200, 12, 9);
    CPuzzle& doc = cut.doc;
    doc.ScatterPieces();
    ASSERT_GE(doc.m_groups.size(), 6u);
    const auto drawn = [](CPiece& piece) {
        OwnedSurface s(400, 300);
        piece.Draw(s.View());
        const Surface& v = s.View();
        return std::vector<std::uint8_t>(v.Row(0), v.Row(0) + v.Stride() * v.Height());
    };

    for (auto& group : doc.m_groups) {
        CPiece& piece = group->FirstPiece();
        ReleaseSpareBuffers();
        piece.ReleaseBitmap();
        piece.BuildBitmap();
        const std::vector<std::uint8_t> fresh = piece.m_pPieceBits;
        const std::vector<std::uint8_t> freshDraw = drawn(piece);

        // Every other piece built and freed: the spare buffers hold their pixels.
        for (auto& other : doc.m_groups) {
            if (other == group) continue;
            other->FirstPiece().BuildBitmap();
            other->FirstPiece().ReleaseBitmap();
        }
        piece.ReleaseBitmap();
        piece.BuildBitmap();
        EXPECT_EQ(piece.m_pPieceBits, fresh);

        // Turned away (packed at another angle) and back.
        EXPECT_EQ(drawn(piece), freshDraw);
        piece.RotateBy(37);
        drawn(piece);
        piece.RotateBy(-37);
        EXPECT_EQ(drawn(piece), freshDraw);
    }
    ReleaseSpareBuffers();
}

TEST(Draw, ReducedQualityStretchesAndStaysInsideTheRegion) {
    CutDocument cut(800, 600, 300, 200, 6, 4);
    CPuzzle& doc = cut.doc;
    CPiece& piece = (*std::next(doc.m_groups.begin(), 4))->FirstPiece();
    piece.RotateBy(33);
    piece.m_nQuality = 4;
    OwnedSurface out(800, 600);
    out.View().Fill(Rect{0, 0, 800, 600}, Rgb(0, 0, 0));
    piece.Draw(out.View());
    const Rect R = piece.m_rcRotated;
    const int S = piece.m_nScale;
    const Rect target{S * R.left / 100, S * R.top / 100, S * R.left / 100 + R.Width() * S / 100,
                      S * R.top / 100 + R.Height() * S / 100};
    int written = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint8_t* p = out.View().PixelAt(x, y);
            if ((p[0] | p[1] | p[2]) == 0) continue;
            ++written;
            EXPECT_TRUE(piece.m_rgn.Contains(x, y)) << x << "," << y;
            EXPECT_TRUE(x >= target.left && x < target.right && y >= target.top && y < target.bottom);
        }
    EXPECT_GT(written, piece.m_rgn.Area() * 9 / 10);
}

TEST(ScreenBox, RegionBoxMovedByTheTruncatedOffsetAndWidened) {
    CPiece bare;
    EXPECT_EQ(bare.GetScreenBox(), (Rect{}));

    g_picture = PictureRef{nullptr, 100, 100, DibStride24(100), 0};
    CJigsawPiece piece({0, 0}, {6400, 0}, {6400, 6400}, {0, 6400});  // the whole 100 x 100 picture
    ASSERT_EQ(piece.m_rgn.Box(), (Rect{0, 0, 100, 100}));
    piece.MoveBy(Point{-6399, 6399});  // -99.98 and 99.98 pixels truncate to -99 and 99
    EXPECT_EQ(piece.GetScreenBox(), (Rect{-101, 97, 3, 201}));
    piece.MoveCenterTo(Point{0, 0});
    EXPECT_EQ(piece.m_ptOffset, (Point{-3200, -3200}));
}

}  // namespace
}  // namespace puzzle

// The cut: piece counts, grid, side shapes, outline sampling and the way the
// pieces of a cut fit together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "EngineTestSupport.h"
#include "Random.h"

namespace puzzle {
namespace {

using testing::CutDocument;
using testing::FakeHost;
using testing::LoadSyntheticPicture;

// target is the count asked for; the cut makes rows * cols pieces. The table agrees with a nominal
// side of sqrt(width * height / target) and a jitter of a fifth of it: 800 x 600 at 8 gives 245,
// so 600 / 245 = 2 rows, 800 / 245 = 3 columns and jitter 49, which makes 6 pieces.
struct CountCase {
    int width, height, target;
    int rows, cols, jitter;
};

class PieceCounts : public ::testing::TestWithParam<CountCase> {};

// BuildPieces is called directly, because Cut would draw a target of its own from the random
// stream and overwrite m_nPieces.
TEST_P(PieceCounts, RowsColumnsAndJitterFollowTheNominalSide) {
    const CountCase c = GetParam();
    FakeHost host;
    CPuzzle doc;
    doc.SetHost(&host);
    LoadSyntheticPicture(doc, c.width, c.height);
    doc.m_nPieces = c.target;
    SeedRandom(7);
    doc.BuildPieces();
    EXPECT_EQ(doc.m_nRows, c.rows);
    EXPECT_EQ(doc.m_nCols, c.cols);
    ASSERT_EQ(doc.m_groups.size(), static_cast<std::size_t>(c.rows * c.cols));

    // Every corner lies within the jitter range around its nominal grid
    // vertex, and the jitter is really used.
    int largest = 0;
    // Before a scatter the groups stand row by row in the list, so k gives both the row and the
    // column.
    int k = 0;
    for (const auto& group : doc.m_groups) {
        const auto& piece = static_cast<const CJigsawPiece&>(group->FirstPiece());
        const int r = k / c.cols, col = k % c.cols;
        const int nominalX[4] = {col, col + 1, col + 1, col};
        const int nominalY[4] = {r, r, r + 1, r + 1};
        for (int i = 0; i < 4; ++i) {
            // Corners are in 1/64 picture pixels. The nominal vertex is cut to a whole pixel
            // before the factor 64, as 1 * 800 / 3 = 266 gives 17024; multiplying first would
            // leave a fraction and break the % 64 check.
            const int nx = nominalX[i] * c.width / c.cols * 64;
            const int ny = nominalY[i] * c.height / c.rows * 64;
            const int ddx = std::abs(piece.m_ptCorner[i].x - nx), ddy = std::abs(piece.m_ptCorner[i].y - ny);
            EXPECT_EQ(ddx % 64, 0);
            EXPECT_LE(ddx / 64, c.jitter / 2);
            EXPECT_LE(ddy / 64, c.jitter / 2);
            largest = std::max({largest, ddx / 64, ddy / 64});
        }
        ++k;
    }
    EXPECT_GE(largest, c.jitter / 4);
}

INSTANTIATE_TEST_SUITE_P(Table, PieceCounts,
                         ::testing::Values(CountCase{800, 600, 8, 2, 3, 49}, CountCase{800, 600, 20, 4, 5, 31},
                                           CountCase{800, 600, 37, 5, 7, 22}, CountCase{300, 300, 37, 6, 6, 9}));

// Both axes agree here: 1024 * 75 / 800 = 96 and 768 * 75 / 600 = 96. Groups and pieces keep their
// own copies of the scale, so the cut has to hand it down to both.
TEST(Cut, DisplayScaleFitsThreeQuartersOfTheWindow) {
    FakeHost host;
    host.width = 1024;
    host.height = 768;
    CPuzzle doc;
    doc.SetHost(&host);
    LoadSyntheticPicture(doc, 800, 600);
    doc.m_nPieces = 8;
    doc.BuildPieces();
    EXPECT_EQ(doc.m_nScale, 96);
    EXPECT_EQ(doc.GetDisplaySize(), (Size{768, 576}));
    for (const auto& group : doc.m_groups) {
        EXPECT_EQ(group->m_nScale, 96);
        EXPECT_EQ(group->FirstPiece().m_nScale, 96);
    }
}

// The nominal side is sqrt(2000 * 10 / 8) = 50, which gives 40 columns but only 0.2 of a row. At
// scale 1 the display height is 10 * 1 / 100 = 0, and the scatter must cope with that too.
TEST(Cut, ElongatedPictureAndTinyWindowStillCut) {
    FakeHost host;
    host.width = 5;
    host.height = 5;
    CPuzzle doc;
    doc.SetHost(&host);
    LoadSyntheticPicture(doc, 2000, 10);  // rows would round to 0
    doc.m_nPieces = 8;
    doc.BuildPieces();
    EXPECT_EQ(doc.m_nRows, 1);
    EXPECT_EQ(doc.m_nCols, 40);
    EXPECT_EQ(doc.m_nScale, 1);  // 5 * 75 / 2000 would be 0
    EXPECT_EQ(doc.GetDisplaySize(), (Size{20, 0}));
    doc.ScatterPieces();  // must not divide by zero
}

// Without a window there is no size to scale by, so the scale rests at its lower limit and the
// dirty rectangle stays empty.
TEST(Cut, WithoutAnyWindowTheCutStillCompletes) {
    CPuzzle doc;  // no host: no window
    LoadSyntheticPicture(doc, 64, 48);
    SeedRandom(3);
    doc.Cut();
    EXPECT_EQ(doc.m_nScale, 1);
    EXPECT_FALSE(doc.m_groups.empty());
    EXPECT_EQ(doc.m_rcDirty, (Rect{0, 0, 0, 0}));
}

TEST(Cut, DrawsTheTargetFirstAndMarksTheWholeWindowDirty) {
    FakeHost host;
    host.width = 1000;
    host.height = 700;
    CPuzzle doc;
    doc.SetHost(&host);
    LoadSyntheticPicture(doc, 800, 600);
    SeedRandom(12345);
    // The comma expression seeds and then takes the first draw, giving a target of 8 to 37. The
    // generator is seeded again afterwards so that Cut meets the same draw.
    const int expectedTarget = (SeedRandom(12345), NextRandom() % 30 + 8);
    SeedRandom(12345);
    doc.Cut();
    EXPECT_EQ(doc.m_nPieces, expectedTarget);
    // scale min(1000*75/800, 700*75/600) = min(93, 87) = 87; display 696 x 522
    EXPECT_EQ(doc.m_nScale, 87);
    // This is the window measured from the top left corner of the centred display picture: (-152,
    // -89) to (848, 611).
    EXPECT_EQ(doc.m_rcDirty, (Rect{(696 - 1000) / 2, (522 - 700) / 2, (696 - 1000) / 2 + 1000, (522 - 700) / 2 + 700}));

    // The same seed gives the same jigsaw, thrown the same way.
    CPuzzle again;
    again.SetHost(&host);
    LoadSyntheticPicture(again, 800, 600);
    SeedRandom(12345);
    again.Cut();
    ASSERT_EQ(again.m_groups.size(), doc.m_groups.size());
    for (auto a = doc.m_groups.begin(), b = again.m_groups.begin(); a != doc.m_groups.end(); ++a, ++b) {
        EXPECT_EQ((*a)->FirstPiece().m_ptOffset, (*b)->FirstPiece().m_ptOffset);
        EXPECT_EQ((*a)->FirstPiece().m_nAngle, (*b)->FirstPiece().m_nAngle);
    }
}

TEST(Cut, GridDrawsXBeforeYAndOnlyOffTheBorder) {
    // 300 x 200 at target 6: s = 100, j = 20, 2 rows and 3 columns. The first
    // interior draws go to vertex (0, 1) (top border: x only), then (0, 2),
    // then vertex (1, 0) (left border: y only), then (1, 1) (x, then y).
    FakeHost host;
    CPuzzle doc;
    doc.SetHost(&host);
    LoadSyntheticPicture(doc, 300, 200);
    doc.m_nPieces = 6;
    SeedRandom(99);
    std::vector<int> draws;
    // Repeats the grid's own formula, draw % j - j / 2, so with j = 20 the offsets run from -10 to
    // 9.
    for (int i = 0; i < 6; ++i) draws.push_back(NextRandom() % 20 - 10);
    SeedRandom(99);
    doc.BuildPieces();
    ASSERT_EQ(doc.m_nRows, 2);
    ASSERT_EQ(doc.m_nCols, 3);
    const auto& first = static_cast<const CJigsawPiece&>(doc.m_groups.front()->FirstPiece());
    // Corners go clockwise from the top left. Vertex (0, 0) is held on both axes and takes no
    // draw, which is why draws[0] belongs to vertex (0, 1).
    EXPECT_EQ(first.m_ptCorner[0], (Point{0, 0}));
    EXPECT_EQ(first.m_ptCorner[1], (Point{64 * (100 + draws[0]), 0}));
    EXPECT_EQ(first.m_ptCorner[3], (Point{0, 64 * (100 + draws[2])}));
    EXPECT_EQ(first.m_ptCorner[2], (Point{64 * (100 + draws[3]), 64 * (100 + draws[4])}));
    const auto& second = static_cast<const CJigsawPiece&>((*std::next(doc.m_groups.begin()))->FirstPiece());
    EXPECT_EQ(second.m_ptCorner[1], (Point{64 * (200 + draws[1]), 0}));
}

TEST(Cut, DeletePiecesEmptiesTheList) {
    FakeHost host;
    CPuzzle doc;
    doc.SetHost(&host);
    LoadSyntheticPicture(doc, 200, 100);
    SeedRandom(1);
    doc.Cut();
    ASSERT_FALSE(doc.m_groups.empty());
    doc.DeletePieces();
    EXPECT_TRUE(doc.m_groups.empty());
    doc.Cut();  // a second cut replaces the first
    // The second cut draws a new target from the running stream, so the count is compared with the
    // new grid and not with the earlier size.
    EXPECT_EQ(doc.m_groups.size(), static_cast<std::size_t>(doc.m_nRows * doc.m_nCols));
}

// Two neighbours walk their shared side in opposite directions. Putting the end with the larger y
// first, or the larger x when y is equal, gives both the same start for the knob, and the return
// value tells whether the points were exchanged. Equal points count as ordered.
TEST(Sides, CanonicalOrderPutsTheLowerOrRightPointFirst) {
    struct Case {
        Point p, q;
        bool swapped;
    };
    const Case cases[] = {{{0, 10}, {0, 20}, true},
                          {{0, 20}, {0, 10}, false},
                          {{5, 10}, {9, 10}, true},
                          {{9, 10}, {5, 10}, false},
                          {{3, 3}, {3, 3}, false}};
    for (const Case& c : cases) {
        Point p = c.p, q = c.q;
        EXPECT_EQ(CanonicalOrder(p, q), c.swapped);
        EXPECT_EQ(p, c.swapped ? c.q : c.p);
        EXPECT_EQ(q, c.swapped ? c.p : c.q);
    }
}

// Two pieces of an 800 x 600 picture that share the side (6400, 9600) - (12800, 9600).
struct SharedSideFixture : ::testing::Test {
    // The picture has a size but no pixels: these tests build outlines, and the size is enough to
    // tell which sides lie on the border.
    void SetUp() override { g_picture = PictureRef{nullptr, 800, 600, DibStride24(800), 0}; }
};

// The side is 6400 units long, from pixel (100, 150) to (200, 150). The knob leaves and returns at
// its middle, x = 9600, and its two far points lie 2000 to either side and 6400 / 3 = 2133 deep.
TEST_F(SharedSideFixture, KnobSideMatchesTheWorkedExample) {
    CJigsawPiece lower({6400, 9600}, {12800, 9600}, {12800, 19200}, {6400, 19200});
    const std::vector<Point> expected = {{6400, 9600},   {9600, 9600}, {7600, 11733},
                                         {11600, 11733}, {9600, 9600}, {12800, 9600}};
    EXPECT_EQ(lower.m_edges[0], expected);

    // The seed is the sum of the coordinates, and the draws r1, r2 follow it.
    SeedRandom(38400);
    EXPECT_EQ(NextRandom(), 27132);
    EXPECT_EQ(NextRandom(), 796);

    std::vector<Point> samples;
    SampleSide(lower.m_edges[0], samples);
    ASSERT_EQ(samples.size(), 27u);
    EXPECT_EQ(samples[0], (Point{6400, 9600}));
    EXPECT_EQ(samples[1], (Point{6933, 9600}));
    EXPECT_EQ(samples[2], (Point{7306, 9603}));
    EXPECT_EQ(samples[26], (Point{12800, 9600}));
    int deepest = 0;
    std::vector<Point> atDeepest;
    for (const Point& p : samples) deepest = std::max(deepest, p.y);
    for (const Point& p : samples)
        if (p.y == deepest) atDeepest.push_back(p);
    // The curve stays short of its far points at 11733, and the deepest samples lie 248 units to
    // either side of the middle.
    EXPECT_EQ(deepest, 11633);
    EXPECT_EQ(atDeepest, (std::vector<Point>{{9352, 11633}, {9848, 11633}}));

    // The piece above computes the same points, in its own direction.
    CJigsawPiece upper({6400, 0}, {12800, 0}, {12800, 9600}, {6400, 9600});
    std::vector<Point> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(upper.m_edges[2], reversed);
    // Its top side lies on the picture border and stays straight.
    EXPECT_EQ(upper.m_edges[0], (std::vector<Point>{{6400, 0}, {12800, 0}}));
}

TEST_F(SharedSideFixture, VerticalSideUsesTheOtherOffsetAndEveryKnobHas27Points) {
    // Sides of very different lengths and directions all sample to 27 points.
    const Point a{6400, 6400};
    // The boxes start at pixel (100, 100) and measure 1 x 90, 300 x 5 and 3 x 2 pixels, so they
    // stay off the picture border while their sides range from tiny to long.
    for (const Point b : {Point{6400 + 64, 6400 + 64 * 90}, Point{6400 + 64 * 300, 6400 + 64 * 5},
                          Point{6400 + 64 * 3, 6400 + 64 * 2}}) {
        CJigsawPiece piece(a, Point{b.x, a.y}, b, Point{a.x, b.y});
        for (const auto& edge : piece.m_edges) {
            std::vector<Point> samples;
            SampleSide(edge, samples);
            EXPECT_EQ(samples.size(), edge.size() == 6 ? 27u : 2u);
            EXPECT_EQ(samples.front(), edge.front());
            EXPECT_EQ(samples.back(), edge.back());
        }
    }
    // Right side of a piece, (12800, 6400) down to (12800, 12800): canonical
    // order swaps it; dy drives ox, while oy is a third of the zero dx.
    CJigsawPiece piece({6400, 6400}, {12800, 6400}, {12800, 12800}, {6400, 12800});
    const auto& right = piece.m_edges[1];
    ASSERT_EQ(right.size(), 6u);
    EXPECT_EQ(right.front(), (Point{12800, 6400}));
    EXPECT_EQ(right.back(), (Point{12800, 12800}));
    EXPECT_EQ(right[1], (Point{12800, 9600}));
    EXPECT_EQ(right[4], (Point{12800, 9600}));
    EXPECT_EQ(right[2].y, 7600);
    EXPECT_EQ(right[3].y, 11600);
    // The sign is left open because the knob may point to either side of the line; both far points
    // must lie on the same one.
    EXPECT_EQ(std::abs(right[2].x - 12800), 6400 / 3);
    EXPECT_EQ(right[2].x, right[3].x);
}

TEST(Outline, OnePieceGridHasEightPointsOnItsCorners) {
    CutDocument cut(400, 300, 100, 80, 1);
    CPuzzle& doc = cut.doc;
    ASSERT_EQ(doc.m_groups.size(), 1u);
    const auto& piece = static_cast<const CJigsawPiece&>(doc.m_groups.front()->FirstPiece());
    EXPECT_EQ(doc.m_nScale, 281);  // min(400*75/100, 300*75/80)
    // A straight side contributes both of its ends, so the four corners appear twice. At scale 281
    // the height is 80 * 2.81 = 224.8, rounded to 225.
    const std::vector<Point> expected = {{0, 0},     {281, 0}, {281, 0}, {281, 225},
                                         {281, 225}, {0, 225}, {0, 225}, {0, 0}};
    EXPECT_EQ(piece.m_outline, expected);
    EXPECT_EQ(piece.m_rcHome, (Rect{0, 0, 100, 80}));
    // The pivot is the centre of the home box, (50, 40) in picture pixels, in units of 1/64.
    EXPECT_EQ(piece.m_ptPivot, (Point{3200, 2560}));
}

// 1000 x 100 at target 10 gives a nominal side of 100 and one row of ten. The grid's vertices then
// lie on the top or bottom border, so the draws can move corners along x but not along y.
TEST(Outline, OneRowGridKeepsTopAndBottomStraight) {
    FakeHost host;
    CPuzzle doc;
    doc.SetHost(&host);
    LoadSyntheticPicture(doc, 1000, 100);
    doc.m_nPieces = 10;
    SeedRandom(5);
    doc.BuildPieces();
    ASSERT_EQ(doc.m_nRows, 1);
    bool movedSideways = false;
    for (const auto& group : doc.m_groups) {
        const auto& piece = static_cast<const CJigsawPiece&>(group->FirstPiece());
        EXPECT_EQ(piece.m_edges[0].size(), 2u);
        EXPECT_EQ(piece.m_edges[2].size(), 2u);
        if (piece.m_ptCorner[1].x % (64 * 100) != 0) movedSideways = true;
    }
    EXPECT_TRUE(movedSideways);
}

TEST(Outline, OutlineIsTheSamplesTurnedAndScaledToDisplayPixels) {
    g_picture = PictureRef{nullptr, 800, 600, DibStride24(800), 0};
    CJigsawPiece piece({6400, 9600}, {12800, 9600}, {12800, 19200}, {6400, 19200});
    std::vector<Point> samples;
    for (const auto& edge : piece.m_edges) SampleSide(edge, samples);
    piece.SetScale(50);
    piece.RotateBy(90);
    ASSERT_EQ(piece.m_outline.size(), samples.size());
    // Pivot (9600, 14400); at 90 degrees sin 63, cos 0.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Sample 0, (6400, 9600), has dx = -3200 and dy = -4800. It turns to (9600 - 4725, 14400 +
        // 3150) = (4875, 17550), which at scale 50 becomes the outline point (38, 137).
        const int dx = samples[i].x - 9600, dy = samples[i].y - 14400;
        const int tx = 9600 + ((dy * 63) >> 6);
        const int ty = 14400 + ((-dx * 63) >> 6);
        // Dividing by 6400 takes out the 64 units and the percent together; adding half of it
        // first rounds to the nearest pixel.
        EXPECT_EQ(piece.m_outline[i], (Point{(tx * 50 + 3200) / 6400, (ty * 50 + 3200) / 6400})) << i;
    }
}

// Neighbours share their control points but sample them from opposite ends,
// so along a knob the two outlines may differ by a pixel; everything else
// (corners, straight sides, the picture border) fits exactly.
TEST(Outline, AssembledPiecesTileThePicture) {
    for (int target : {8, 23, 37}) {
        FakeHost host;
        host.width = 1024;
        host.height = 768;
        CPuzzle doc;
        doc.SetHost(&host);
        LoadSyntheticPicture(doc, 640, 480);
        doc.m_nPieces = target;
        SeedRandom(static_cast<std::uint32_t>(target));
        doc.BuildPieces();
        // The same rounding as in the outlines, so the picture's far corner falls exactly on w and
        // h. The scale is 120 here, which gives 768 x 576.
        const int w = (640 * 64 * doc.m_nScale + 3200) / 6400, h = (480 * 64 * doc.m_nScale + 3200) / 6400;
        std::vector<int> cover(static_cast<std::size_t>(w * h), 0);
        int outside = 0;
        for (const auto& group : doc.m_groups) {
            const Region& rgn = group->FirstPiece().m_rgn;
            for (int y = rgn.Box().top; y < rgn.Box().bottom; ++y) {
                for (const Region::Span* s = rgn.RowBegin(y); s != rgn.RowEnd(y); ++s) {
                    for (int x = s->left; x < s->right; ++x) {
                        // Stray pixels are counted before the index is formed, which would
                        // otherwise leave the array or land in a neighbouring row.
                        if (x < 0 || y < 0 || x >= w || y >= h) {
                            ++outside;
                            continue;
                        }
                        ++cover[static_cast<std::size_t>(y * w + x)];
                    }
                }
            }
        }
        EXPECT_EQ(outside, 0) << target;
        const long once = std::count(cover.begin(), cover.end(), 1);
        // Gaps and double cover together must stay below 442 of the 442368 pixels.
        EXPECT_LT(static_cast<long>(cover.size()) - once, static_cast<long>(cover.size()) / 1000) << target;
        EXPECT_EQ(std::count_if(cover.begin(), cover.end(), [](int n) { return n > 2; }), 0) << target;
        for (int x = 0; x < w; ++x) {  // the border rows are covered once
            EXPECT_EQ(cover[static_cast<std::size_t>(x)], 1);
            EXPECT_EQ(cover[static_cast<std::size_t>((h - 1) * w + x)], 1);
        }
    }
}

}  // namespace
}  // namespace puzzle

namespace puzzle {
namespace {

// Folds one value into the hash in the FNV-1a manner: xor a byte, then multiply. Shifts take the
// bytes lowest first, so the result does not depend on the machine's byte order.
std::uint64_t Fnv(std::uint64_t h, std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
    return h;
}

// The same cut must come out bit for bit on every build of the saver (the
// Windows build runs this too): sines, spline rounding, regions and the
// bevelled bitmaps all feed one fingerprint.
TEST(Fingerprint, AnglesAndAWholeCutAreTheSameOnEveryBuild) {
    // The angles have a hash of their own, so a failure tells whether the sines or a later stage
    // has changed.
    std::uint64_t angles = 14695981039346656037ull;
    for (int a = 0; a < 360; ++a) angles = Fnv(Fnv(angles, SinTimes64(a)), CosTimes64(a));

    testing::FakeHost host;
    host.width = 1024;
    host.height = 768;
    CPuzzle doc;
    doc.SetHost(&host);
    testing::LoadSyntheticPicture(doc, 800, 600);
    SeedRandom(42);
    doc.Cut();
    std::uint64_t cut = 14695981039346656037ull;
    // Cut has shuffled the list, so walking it brings the shuffle into the hash as well. The seed
    // and the window and picture sizes also shape the expected value.
    for (auto& group : doc.m_groups) {
        CPiece& piece = group->FirstPiece();
        for (const Point& p : static_cast<CJigsawPiece&>(piece).m_outline) cut = Fnv(Fnv(cut, p.x), p.y);
        cut = Fnv(Fnv(Fnv(cut, piece.m_ptOffset.x), piece.m_ptOffset.y), piece.m_nAngle);
        cut = Fnv(cut, piece.m_rgn.Area());
        piece.BuildBitmap();
        for (std::uint8_t b : piece.m_pPieceBits) cut = Fnv(cut, b);
    }
    EXPECT_EQ(angles, 15604531374575009905ull);
    // A deliberate change to the outlines, the order of the draws or the bevel needs a new number
    // here.
    EXPECT_EQ(cut, 6184513260594132183ull);
}

}  // namespace
}  // namespace puzzle

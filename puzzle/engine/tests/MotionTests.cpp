// Scattering, turning, moving, assembling and drawing the groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "EngineTestSupport.h"
#include "Random.h"

namespace puzzle {
namespace {

using testing::FakeHost;
using testing::LoadSyntheticPicture;

// A document cut into a known grid (not scattered), with a recording host.
struct Motion : ::testing::Test {
    // doc keeps a pointer to host and may still use it while its groups are destroyed, so host is
    // declared first and destroyed last.
    FakeHost host;
    CPuzzle doc;
    // The refine group and the motion speed are globals that outlast a test, so they are put back
    // here. A 320 x 240 picture in a 640 x 480 window gives scale 150 and a display of 480 x 360.
    void SetUp() override {
        g_pRefineGroup = nullptr;
        g_nMotionSpeed = 8;
        host.width = 640;
        host.height = 480;
        host.doc = &doc;
        doc.SetHost(&host);
        LoadSyntheticPicture(doc, 320, 240);
    }
    // There is no scatter, so the groups start at offset 0 and angle 0. The cut also takes over
    // host.speed, which must therefore be set before this call.
    void Build(int pieces) {
        doc.m_nPieces = pieces;
        SeedRandom(11);
        doc.BuildPieces();
    }
    // Counts from the current head, so an index means another group once BringToFront, a scatter
    // or an assembly has reordered the list.
    CPieceGroup& Group(int i) { return **std::next(doc.m_groups.begin(), i); }
};

struct TurnCase {
    int speed, from;
    std::vector<int> angles;  // after each step
};

class Turning : public Motion, public ::testing::WithParamInterface<TurnCase> {};

// A step of RotateTo costs one redraw at quality 4, one input poll and one timer start. A closing
// redraw at quality 1 follows, and the timer is given up. Recording inside the redraw catches the
// states in between, which are gone when the call returns.
TEST_P(Turning, StepsTowardsZeroAtReducedQuality) {
    const TurnCase c = GetParam();
    host.speed = c.speed;
    Build(1);
    EXPECT_EQ(g_nMotionSpeed, c.speed);
    CPieceGroup& group = Group(0);
    // Turning the piece itself sets the start angle without starting the timer, which would spoil
    // the counts below.
    group.FirstPiece().RotateBy(c.from);

    std::vector<int> seen, quality;
    host.onRedraw = [&] {
        seen.push_back(group.FirstPiece().m_nAngle);
        quality.push_back(group.FirstPiece().m_nQuality);
        EXPECT_EQ(host.timerRunning, g_pRefineGroup == &group);
    };
    group.RotateTo(nullptr);

    std::vector<int> expected = c.angles;
    expected.push_back(0);  // the final redraw at full quality
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(host.pumps, static_cast<int>(c.angles.size()));
    for (std::size_t i = 0; i + 1 < quality.size(); ++i) EXPECT_EQ(quality[i], 4);
    EXPECT_EQ(quality.back(), 1);
    EXPECT_EQ(host.timerStarts, static_cast<int>(c.angles.size()));
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(g_pRefineGroup, nullptr);
}

// The steps agree with 180 / speed: 22 degrees at speed 8, 2 at 64 and 180 at 1. Angles below 180
// turn down, larger ones up. Turning down may pass zero, 12 - 22 = 350, and comes back from there;
// turning up stops at zero, as from 354. A half turn takes one step, and a start at 0 takes none,
// which leaves the closing redraw alone.
INSTANTIATE_TEST_SUITE_P(Sequences, Turning,
                         ::testing::Values(TurnCase{8, 100, {78, 56, 34, 12, 350, 0}},
                                           TurnCase{8, 200, {222, 244, 266, 288, 310, 332, 354, 0}},
                                           TurnCase{8, 180, {0}}, TurnCase{8, 1, {339, 0}},
                                           TurnCase{64, 10, {8, 6, 4, 2, 0}}, TurnCase{64, 355, {357, 359, 0}},
                                           TurnCase{1, 90, {270, 0}}, TurnCase{8, 0, {}}));

TEST_F(Motion, TurnToAnotherGroupsAngle) {
    Build(2);
    Group(1).FirstPiece().RotateBy(30);
    // The goal comes from the other group's piece. 30 is no multiple of the 22 degree step, yet
    // the turn must end on it exactly.
    Group(0).RotateTo(&Group(1));
    EXPECT_EQ(Group(0).FirstPiece().m_nAngle, 30);
}

TEST_F(Motion, RefineTimerRaisesTheQualityStepByStep) {
    Build(1);
    CPieceGroup& group = Group(0);
    group.RotateStep(20);
    EXPECT_EQ(g_pRefineGroup, &group);
    EXPECT_EQ(group.FirstPiece().m_nQuality, 4);
    std::vector<int> levels;
    // The fake host's timer does not fire by itself, so the test plays the ticks. The first three
    // raise the quality and redraw once each.
    for (int i = 0; i < 4; ++i) {
        RefineTimerProc();
        levels.push_back(group.FirstPiece().m_nQuality);
    }
    EXPECT_EQ(levels, (std::vector<int>{3, 2, 1, 1}));
    EXPECT_EQ(g_pRefineGroup, nullptr);  // released at level 1; the last tick found no group
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(host.redraws, 1 + 3);
}

TEST_F(Motion, AStepOfAnotherGroupIsIgnoredWhileTheTimerIsTaken) {
    Build(2);
    Group(0).RotateStep(10);
    // A refused step must leave no trace, neither a turned piece nor a redraw, because the timer
    // serves one group at a time.
    const int redraws = host.redraws;
    Group(1).RotateStep(10);
    EXPECT_EQ(Group(1).FirstPiece().m_nAngle, 0);
    EXPECT_EQ(host.redraws, redraws);
    // A turn of that other group cannot proceed; it ends instead of spinning.
    Group(1).FirstPiece().RotateBy(50);
    g_pRefineGroup = &Group(0);
    // The steps are refused as long as the other group holds the timer, so the loop cannot wait
    // for the angle alone. On its way out it clears the owner, although that was Group(0).
    Group(1).RotateTo(nullptr);
    EXPECT_EQ(g_pRefineGroup, nullptr);
}

TEST_F(Motion, DestroyingTheTimerOwnerReleasesTheTimer) {
    Build(1);
    Group(0).RotateStep(10);
    ASSERT_TRUE(host.timerRunning);
    // The global still points at a group that is about to be destroyed; if it were not cleared,
    // the tick below would follow a dangling pointer.
    doc.DeletePieces();
    EXPECT_EQ(g_pRefineGroup, nullptr);
    const int redraws = host.redraws;
    RefineTimerProc();  // a late tick finds nothing
    EXPECT_EQ(host.redraws, redraws);
}

// Distances are in 1/64 picture pixels, at speed 8. The counts agree with a step of the longer
// distance / 16, but at least 1: 6400 gives steps of 400, so 3200 on the other axis is home after
// 8. 6401 leaves 1 over for a 17th step, and 10 / 16 = 0 is raised to 1, which makes ten steps.
struct MoveCase {
    Point distance;
    int steps;
    int shortAxisSteps;  // steps until the shorter axis has arrived
};

class Moving : public Motion, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moving, EqualStepsDiagonallyThenAlongTheLongerAxis) {
    const MoveCase c = GetParam();
    Build(1);
    CPieceGroup& group = Group(0);
    const Point home = group.GetCenter();
    // Moving the group away first gives the way home a known length. MoveBy does not poll for
    // input, so pumps counts the steps home alone.
    group.MoveBy(Point{-c.distance.x, -c.distance.y});
    doc.m_rcDirty.SetEmpty();
    std::vector<Point> path;
    host.onRedraw = [&] { path.push_back(group.GetCenter()); };
    group.MoveToOffset(0, 0);
    EXPECT_EQ(group.GetCenter(), home);
    EXPECT_EQ(group.FirstPiece().m_ptOffset, (Point{0, 0}));
    ASSERT_EQ(static_cast<int>(path.size()), c.steps);
    EXPECT_EQ(host.pumps, c.steps);
    const bool xLonger = std::abs(c.distance.x) >= std::abs(c.distance.y);
    for (int i = 0; i < c.steps; ++i) {
        const int shortCoord = xLonger ? path[static_cast<std::size_t>(i)].y : path[static_cast<std::size_t>(i)].x;
        const int shortHome = xLonger ? home.y : home.x;
        // The equality checks both sides of the arrival: before it the shorter axis must be off
        // its home, and from then on it must stay there while the longer one goes on.
        EXPECT_EQ(shortCoord == shortHome, i + 1 >= c.shortAxisSteps) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(StepCounts, Moving,
                         ::testing::Values(MoveCase{{6400, 3200}, 16, 8}, MoveCase{{6401, 0}, 17, 0},
                                           MoveCase{{10, 0}, 10, 0}, MoveCase{{-3200, 6400}, 16, 8},
                                           MoveCase{{0, 0}, 0, 0}));

TEST_F(Motion, MovesAndTurnsMarkOldAndNewPlacesDirty) {
    Build(1);
    CPieceGroup& group = Group(0);
    doc.m_rcDirty.SetEmpty();
    const Rect before = group.GetScreenBox();
    group.MoveBy(Point{64 * 50, 64 * 10});
    const Rect after = group.GetScreenBox();
    // The old place has to be repainted along with the new one, or an image of the piece would
    // stay behind. At scale 150 the 50 picture pixels are 75 on the display.
    EXPECT_EQ(doc.m_rcDirty, UnionRects(before, after));
    EXPECT_EQ(after.left - before.left, group.m_nScale * 50 / 100);
}

// With a turning step of 180 / speed, 0 would divide by zero and 181 would give a step of 0 that
// gets nowhere, so 1 and 180 bound the useful range. Build takes the stored speed over at each
// cut.
TEST_F(Motion, SpeedOutsideTheWorkingRangeIsBroughtIn) {
    struct Case {
        int stored, used;
    };
    for (const Case c :
         {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{64, 64}, Case{180, 180}, Case{181, 180}, Case{100000, 180}}) {
        host.speed = c.stored;
        Build(1);
        EXPECT_EQ(g_nMotionSpeed, c.used) << c.stored;
        doc.DeletePieces();
    }
}

TEST_F(Motion, AssemblyBringsEachGroupForwardAndReversesTheList) {
    Build(6);
    SeedRandom(5);
    doc.ScatterPieces();
    std::vector<CPieceGroup*> order;
    for (auto& g : doc.m_groups) order.push_back(g.get());
    std::vector<CPieceGroup*> heads;
    host.onRedraw = [&] {
        // Repeats are dropped, so heads records the changes of the list's head, however many steps
        // a group needs.
        if (heads.empty() || heads.back() != doc.m_groups.front().get()) heads.push_back(doc.m_groups.front().get());
    };
    doc.Assemble();
    EXPECT_EQ(heads, order);  // each group on top while it moves, in the shuffled order
    std::vector<CPieceGroup*> after;
    for (auto& g : doc.m_groups) after.push_back(g.get());
    // Putting one group after another at the head turns [a, b, c] into [b, a, c] and then [c, b,
    // a].
    EXPECT_EQ(after, std::vector<CPieceGroup*>(order.rbegin(), order.rend()));
    for (auto& g : doc.m_groups) {
        EXPECT_EQ(g->FirstPiece().m_nAngle, 0);
        EXPECT_EQ(g->FirstPiece().m_ptOffset, (Point{0, 0}));
        EXPECT_EQ(g->FirstPiece().m_nQuality, 1);
    }
}

TEST_F(Motion, EndSignalLeavesTheAssemblyWhereItIs) {
    Build(6);
    SeedRandom(5);
    doc.ScatterPieces();
    // The signal leaves PumpInput on the 20th poll, while groups are still on their way, and has
    // to pass through Assemble to the caller.
    host.endAfterPumps = 20;
    EXPECT_THROW(doc.Assemble(), EndSignal);
    EXPECT_EQ(host.pumps, 20);
    int home = 0;
    // Adds 1 for a group that has both its place and its angle; the comparisons and && bind
    // tighter than +=.
    for (auto& g : doc.m_groups) home += g->FirstPiece().m_ptOffset == Point{0, 0} && g->FirstPiece().m_nAngle == 0;
    EXPECT_LT(home, 6);
}

TEST_F(Motion, ScatterKeepsPivotsInsideTheWindowAndShuffles) {
    Build(12);
    const Size display = doc.GetDisplaySize();
    const int S = doc.m_nScale;
    // B is the window in picture pixels, measured from the picture's corner. The display is 480 x
    // 360 at scale 150, so left is -160 * 100 / 300 = -53, top is -40, and the size is 426 x 320.
    const Rect B{(display.cx - host.width) * 100 / (2 * S), (display.cy - host.height) * 100 / (2 * S),
                 (display.cx - host.width) * 100 / (2 * S) + host.width * 100 / S,
                 (display.cy - host.height) * 100 / (2 * S) + host.height * 100 / S};
    std::vector<CPieceGroup*> gridOrder;
    for (auto& g : doc.m_groups) gridOrder.push_back(g.get());

    // The first group scatters with the first three draws: y, x, angle.
    SeedRandom(77);
    const CPiece& first = gridOrder[0]->FirstPiece();
    const Rect box = first.m_rgn.Box();
    // The range is the window less the piece's unturned box, so the box has to be read before the
    // scatter turns the piece.
    const int rx = (box.left - box.right) * 100 / S + B.Width();
    const int ry = (box.top - box.bottom) * 100 / S + B.Height();
    const int y = 64 * (NextRandom() % ry + B.top);
    const int x = 64 * (NextRandom() % rx + B.left);
    const int angle = NextRandom() % 360;

    SeedRandom(77);
    doc.ScatterPieces();
    EXPECT_EQ(first.m_ptPivot.x + first.m_ptOffset.x, x);
    EXPECT_EQ(first.m_ptPivot.y + first.m_ptOffset.y, y);
    EXPECT_EQ(first.m_nAngle, angle);

    std::vector<CPieceGroup*> shuffled;
    for (auto& g : doc.m_groups) {
        shuffled.push_back(g.get());
        const CPiece& p = g->FirstPiece();
        const Point c{p.m_ptPivot.x + p.m_ptOffset.x, p.m_ptPivot.y + p.m_ptOffset.y};
        EXPECT_GE(c.x, 64 * B.left);
        EXPECT_LT(c.x, 64 * B.right);
        EXPECT_GE(c.y, 64 * B.top);
        EXPECT_LT(c.y, 64 * B.bottom);
    }
    EXPECT_NE(shuffled, gridOrder);
    // Comparing the sorted pointers shows that the shuffle has neither lost nor repeated a group.
    std::vector<CPieceGroup*> sortedA = shuffled, sortedB = gridOrder;
    std::sort(sortedA.begin(), sortedA.end());
    std::sort(sortedB.begin(), sortedB.end());
    EXPECT_EQ(sortedA, sortedB);
}

TEST_F(Motion, ShuffleDrawsFromTheReversedList) {
    // Three groups: the scratch list is [g2, g1, g0]; each draw moves the
    // chosen one to the head of the document's list.
    doc.m_bmih.biWidth = 300;
    doc.m_bmih.biHeight = 100;
    LoadSyntheticPicture(doc, 300, 100);
    doc.m_nPieces = 3;
    doc.BuildPieces();
    ASSERT_EQ(doc.m_groups.size(), 3u);
    std::vector<CPieceGroup*> g;
    for (auto& p : doc.m_groups) g.push_back(p.get());
    SeedRandom(2024);
    // The groups are all placed before the shuffle begins, so its draws start at the tenth.
    for (int i = 0; i < 9; ++i) NextRandom();  // three scatters, three draws each
    std::vector<CPieceGroup*> scratch{g[2], g[1], g[0]}, expected;
    for (int n = 3; n > 0; --n) {
        // The last group takes a draw too, though % 1 leaves no choice. If the three indices were
        // 0, then g2, g1 and g0 would go to the head in turn and the grid order would come back.
        const int i = NextRandom() % n;
        expected.insert(expected.begin(), scratch[static_cast<std::size_t>(i)]);
        scratch.erase(scratch.begin() + i);
    }
    SeedRandom(2024);
    doc.ScatterPieces();
    std::vector<CPieceGroup*> actual;
    for (auto& p : doc.m_groups) actual.push_back(p.get());
    EXPECT_EQ(actual, expected);
}

TEST_F(Motion, PieceWiderThanTheWindowLandsInTheNegativeRange) {
    // Only a window too narrow for one percent can leave a piece wider than
    // itself: 2 * 75 / 320 is 0, so the scale is held at 1.
    host.width = 2;
    host.height = 480;
    doc.m_nPieces = 1;
    doc.BuildPieces();
    ASSERT_EQ(doc.m_nScale, 1);
    CPiece& piece = Group(0).FirstPiece();
    const Size display = doc.GetDisplaySize();
    // The display is 3 x 2 pixels at scale 1, so left is (3 - 2) * 100 / 2 = 50.
    const int left = (display.cx - host.width) * 100 / 2;
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        piece.RotateBy(-piece.m_nAngle);  // scatter starts from angle 0
        const Rect box = piece.m_rgn.Box();
        // A box 3 wide gives 200 - 300 = -100. A remainder by a negative number takes the sign of
        // the dividend, so the draws still give 0 to 99 and the pivot lands between 50 and 149,
        // the limits tested below.
        const int rx = (box.left - box.right) * 100 + host.width * 100;
        ASSERT_LT(rx, 0);
        SeedRandom(seed);
        doc.ScatterPieces();
        const int cx = (piece.m_ptPivot.x + piece.m_ptOffset.x) / 64;
        EXPECT_GE(cx, left);
        EXPECT_LE(cx, left - rx - 1);
    }
}

// Whole frames: every group drawn tail first, with and without a clip.
struct Frames : Motion {
    // Black marks what no piece has drawn, which the clip tests look for as three zero bytes.
    void Fill(Surface& s) { s.Fill(s.LogicalBounds(), Rgb(0, 0, 0)); }
};

TEST_F(Frames, HeadIsDrawnOnTopAndTheOriginIsRestored) {
    Build(6);
    // Move group b so that its pivot sits on group a's: they overlap there.
    CPieceGroup& a = Group(0);
    CPieceGroup& b = Group(1);
    // Both groups are still at offset 0, so the difference of their pivots is the whole way.
    b.MoveBy(Point{a.FirstPiece().m_ptPivot.x - b.FirstPiece().m_ptPivot.x,
                   a.FirstPiece().m_ptPivot.y - b.FirstPiece().m_ptPivot.y});
    const Size d = doc.GetDisplaySize();
    const Point origin{(d.cx - host.width) / 2, (d.cy - host.height) / 2};
    // Units of 1/64 times the scale over 6400 are display pixels. Taking off the origin, (-80,
    // -60) here, turns them into window pixels, so display (0, 0) shows at (80, 60).
    const Point device{a.FirstPiece().m_ptPivot.x * doc.m_nScale / 6400 - origin.x,
                       a.FirstPiece().m_ptPivot.y * doc.m_nScale / 6400 - origin.y};

    for (CPieceGroup* top : {&a, &b}) {
        doc.BringToFront(top);
        OwnedSurface frame(host.width, host.height), alone(host.width, host.height);
        Fill(frame.View());
        Fill(alone.View());
        doc.DrawPieces(frame.View(), host.width, host.height);
        EXPECT_EQ(frame.View().Origin(), (Point{0, 0}));
        // A group draws in display coordinates and relies on its caller for the origin, while
        // DrawPieces centres the picture itself.
        alone.View().SetOrigin(origin);
        top->Draw(alone.View());
        EXPECT_EQ(std::memcmp(frame.View().PixelAt(device.x, device.y), alone.View().PixelAt(device.x, device.y), 3),
                  0);
    }
    // The two pieces show different picture parts at that spot.
    OwnedSurface onlyA(host.width, host.height), onlyB(host.width, host.height);
    Fill(onlyA.View());
    Fill(onlyB.View());
    onlyA.View().SetOrigin(origin);
    onlyB.View().SetOrigin(origin);
    a.Draw(onlyA.View());
    b.Draw(onlyB.View());
    // Without this difference the loop above would pass whichever piece lay on top.
    EXPECT_NE(std::memcmp(onlyA.View().PixelAt(device.x, device.y), onlyB.View().PixelAt(device.x, device.y), 3), 0);
}

TEST_F(Frames, ClippedDrawingMatchesTheFullFrameInsideTheClip) {
    Build(20);
    SeedRandom(9);
    doc.ScatterPieces();
    OwnedSurface full(host.width, host.height);
    Fill(full.View());
    doc.DrawPieces(full.View(), host.width, host.height);

    // The whole window, a part inside it, two that stick out at opposite corners, and one of no
    // width, which must leave the frame black.
    const Rect clips[] = {
        {0, 0, 640, 480}, {100, 50, 300, 200}, {-50, -50, 20, 600}, {630, 470, 700, 500}, {200, 200, 200, 300}};
    for (const Rect& clip : clips) {
        OwnedSurface part(host.width, host.height);
        Fill(part.View());
        doc.DrawPieces(part.View(), host.width, host.height, clip);
        for (int y = 0; y < host.height; ++y)
            for (int x = 0; x < host.width; ++x) {
                const bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const std::uint8_t* p = part.View().PixelAt(x, y);
                if (in) {
                    ASSERT_EQ(std::memcmp(p, full.View().PixelAt(x, y), 3), 0) << x << "," << y;
                } else {
                    ASSERT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                }
            }
    }
    // A surface that covers only part of the client area, its origin at that
    // part's corner (a back buffer as large as the area being redrawn): the
    // clip is in client coordinates, and every pixel of the surface inside
    // the clip equals the full frame's pixel at the same client point.
    struct Part {
        Rect covers, clip;
    };
    // In turn the clip equals the surface, overlaps it in part, starts left of and above the
    // client area, and encloses the surface.
    const Part parts[] = {{{100, 50, 300, 200}, {100, 50, 300, 200}},
                          {{120, 60, 420, 400}, {110, 70, 310, 220}},
                          {{-30, -40, 170, 110}, {-30, -40, 170, 110}},
                          {{260, 180, 380, 300}, {250, 170, 400, 320}}};
    for (const Part& part : parts) {
        const Rect& c = part.covers;
        OwnedSurface shifted(c.Width(), c.Height());
        Fill(shifted.View());
        // Client point (c.left, c.top) now falls on the surface's pixel (0, 0). DrawPieces has to
        // combine its centring with this origin and afterwards put this one back, not (0, 0).
        shifted.View().SetOrigin(Point{c.left, c.top});
        doc.DrawPieces(shifted.View(), host.width, host.height, part.clip);
        EXPECT_EQ(shifted.View().Origin(), (Point{c.left, c.top}));
        const Rect inside = IntersectRects(IntersectRects(c, part.clip), Rect{0, 0, host.width, host.height});
        int pieceBits = 0;
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) {
                // PixelAt takes device coordinates, so the corner comes off again.
                const std::uint8_t* p = shifted.View().PixelAt(x - c.left, y - c.top);
                if (x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom) {
                    ASSERT_EQ(std::memcmp(p, full.View().PixelAt(x, y), 3), 0) << x << "," << y;
                    pieceBits += (p[0] | p[1] | p[2]) != 0;
                } else if (x >= 0 && y >= 0 && x < host.width && y < host.height) {
                    // Surface pixels beyond the client area are left unchecked, which concerns the
                    // part that starts at (-30, -40).
                    ASSERT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                }
            }
        // Two black areas would compare equal, so a part has to show some piece for the comparison
        // to mean anything.
        EXPECT_GT(pieceBits, 0) << "no piece reaches " << c.left << "," << c.top;
    }
}

// Pieces outside the clip are not rendered at all; those inside are, and
// release leaves none behind. A frame drawn once with the bitmaps released
// equals one drawn keeping them, and drawing again afterwards makes the same
// pixels from bitmaps made anew.
TEST_F(Frames, BitmapsAreMadeOnlyWhereDrawnAndReleasingThemChangesNoPixel) {
    Build(20);
    SeedRandom(9);
    doc.ScatterPieces();
    const auto bitmaps = [&] {
        int n = 0;
        for (auto& g : doc.m_groups) n += g->FirstPiece().HasPackedBitmap();
        return n;
    };
    OwnedSurface kept(host.width, host.height), released(host.width, host.height), again(host.width, host.height);
    Fill(kept.View());
    Fill(released.View());
    Fill(again.View());
    const Rect corner{0, 0, 40, 40};
    doc.DrawPieces(kept.View(), host.width, host.height, corner);
    const int inCorner = bitmaps();
    EXPECT_GT(inCorner, 0);
    // The corner must reach some pieces but not others, or the test could not tell making bitmaps
    // on demand from making them all.
    EXPECT_LT(inCorner, static_cast<int>(doc.m_groups.size()));

    doc.DrawPieces(released.View(), host.width, host.height, released.View().LogicalBounds(),
                   CPuzzle::BitmapUse::Release);
    // The count also covers the bitmaps that the corner drawing left behind, not just those made
    // for this frame.
    EXPECT_EQ(bitmaps(), 0);
    doc.DrawPieces(kept.View(), host.width, host.height);
    EXPECT_EQ(bitmaps(), static_cast<int>(doc.m_groups.size()));
    doc.DrawPieces(again.View(), host.width, host.height);
    for (int y = 0; y < host.height; ++y) {
        // Compares three bytes per pixel, which keeps any padding at the end of a row out of it.
        ASSERT_EQ(std::memcmp(kept.View().Row(y), released.View().Row(y), 3 * host.width), 0) << y;
        ASSERT_EQ(std::memcmp(kept.View().Row(y), again.View().Row(y), 3 * host.width), 0) << y;
    }
}

TEST_F(Frames, AssembledFrameShowsThePictureAtTheDisplayScale) {
    Build(8);
    SeedRandom(3);
    doc.ScatterPieces();
    doc.Assemble();
    OwnedSurface frame(host.width, host.height);
    Fill(frame.View());
    doc.DrawPieces(frame.View(), host.width, host.height);
    // Deep inside a piece (away from any rim) the pixel is the picture's
    // nearest neighbour at the display scale, the content sitting two display
    // rows lower as the bitmap's extra rows are added at its top.
    const Size d = doc.GetDisplaySize();
    const int ox = (d.cx - host.width) / 2, oy = (d.cy - host.height) / 2;
    int matches = 0, probes = 0;
    for (int py = 20; py < d.cy - 20; py += 37)
        for (int px = 20; px < d.cx - 20; px += 41) {
            ++probes;
            const std::uint8_t* p = frame.View().PixelAt(px - ox, py - oy);
            // The picture holds its column in the first byte and its row in the second, as 1 +
            // coordinate % 254. At scale 150 probe (20, 20) shows column 13 and row 18 * 100 / 150
            // = 12, so the bytes should be 14 and 13, give or take 1.
            const int sx = px * 100 / doc.m_nScale, sy = (py - 2) * 100 / doc.m_nScale;
            if (std::abs(p[0] - (1 + sx % 254)) <= 1 && std::abs(p[1] - (1 + sy % 254)) <= 1) ++matches;
        }
    // There are 11 x 9 = 99 probes, so more than 74 must match; the rest is room for those that
    // hit a rim.
    EXPECT_GT(matches, probes * 3 / 4);
}

}  // namespace
}  // namespace puzzle

namespace puzzle {
namespace {

// Pictures far from the usual shapes go through a whole cycle without harm:
// pieces of no height, scales in the thousands, a window of one pixel.
TEST(Extremes, TinyAndStretchedPicturesRunAWholeCycle) {
    // One pixel alone is shown at scale 36000. The 1 x 500 picture has display width 0 at scale
    // 72, and 700 x 1 has display height 0 at 68. For the last two windows the scale is 1 and the
    // display 0 x 0.
    struct Case {
        int pw, ph, cw, ch;
    };
    for (const Case c : {Case{1, 1, 640, 480}, Case{3, 2, 640, 480}, Case{1, 500, 640, 480}, Case{700, 1, 640, 480},
                         Case{64, 48, 1, 1}, Case{64, 48, 0, 0}}) {
        testing::FakeHost host;
        host.width = c.cw;
        host.height = c.ch;
        CPuzzle doc;
        host.doc = &doc;
        doc.SetHost(&host);
        testing::LoadSyntheticPicture(doc, c.pw, c.ph);
        OwnedSurface frame(c.cw, c.ch);
        // Drawing at each redraw takes the renderer through the angles and low qualities of a
        // motion, not just the frames before and after it.
        host.onRedraw = [&] { doc.DrawPieces(frame.View(), c.cw, c.ch); };
        // The seed follows from the picture size, so a case keeps its target and scatter when the
        // table is reordered.
        SeedRandom(static_cast<std::uint32_t>(c.pw * 1000 + c.ph));
        doc.Cut();
        doc.DrawPieces(frame.View(), c.cw, c.ch);
        doc.Assemble();
        for (auto& g : doc.m_groups) {
            EXPECT_EQ(g->FirstPiece().m_nAngle, 0);
            EXPECT_EQ(g->FirstPiece().m_ptOffset, (Point{0, 0}));
        }
    }
}

}  // namespace
}  // namespace puzzle

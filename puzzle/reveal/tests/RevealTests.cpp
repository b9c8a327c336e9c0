#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Random.h"
#include "Reveal.h"
#include "RevealFakes.h"
#include "Surface.h"

namespace puzzle {
namespace {

using testing::RecordingTarget;
using testing::StepClock;

std::vector<Rect> Copies(int pattern, int width, int height) {
    RecordingTarget target;
    StepClock clock;
    Surface none;
    RunRevealPattern(pattern, target, none, width, height, 0, clock);
    return target.copies;
}

Rect R(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }

// A pixel value that differs for every position of a small area.
void Paint(Surface& s) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            std::uint8_t* p = s.PixelAt(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4) | 0x80);
        }
}

struct Size {
    int width;
    int height;
};

class EveryPatternCoversTheArea : public ::testing::TestWithParam<Size> {};

// The frame is copied pixel for pixel at the same place, the whole area and
// nothing around it (the destination is 9 pixels larger on every side).
TEST_P(EveryPatternCoversTheArea, DestinationEqualsSourceInsideAndIsUntouchedOutside) {
    const auto [w, h] = GetParam();
    OwnedSurface src(w, h);
    Paint(src.View());
    for (int pattern = 0; pattern < kRevealPatternCount; ++pattern) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        OwnedSurface screen(w + 18, h + 18);
        screen.View().Fill(screen.View().Bounds(), Rgb(1, 2, 3));
        screen.View().SetOrigin({-9, -9});
        SurfaceTarget target(screen.View());
        StepClock clock;
        RunRevealPattern(pattern, target, src.View(), w, h, 0, clock);
        int wrong = 0, touched = 0;
        for (int y = -9; y < h + 9; ++y)
            for (int x = -9; x < w + 9; ++x) {
                const std::uint8_t* got = screen.View().PixelAt(x + 9, y + 9);
                const bool inside = x >= 0 && y >= 0 && x < w && y < h;
                if (inside) {
                    const std::uint8_t* want = src.View().PixelAt(x, y);
                    wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
                } else {
                    touched += got[0] != 3 || got[1] != 2 || got[2] != 1;
                }
            }
        EXPECT_EQ(wrong, 0) << "pixels of the area not copied";
        EXPECT_EQ(touched, 0) << "pixels outside the area changed";
    }
}

// 1 x 1, 1 x 300, 17 x 40 and 33 x 200: odd widths of 16k + 1 on areas tall
// for their width. There the box's side bands leave the centre column out
// and its top and bottom bands stop short of the middle rows, so counting the
// rings from half the width rounded down misses pixels. A wide area such as
// 801 x 600 is covered by the top and bottom bands either way.
INSTANTIATE_TEST_SUITE_P(Sizes, EveryPatternCoversTheArea,
                         ::testing::Values(Size{800, 600}, Size{803, 601}, Size{152, 112}, Size{64, 64}, Size{1, 1},
                                           Size{33, 200}, Size{17, 40}, Size{1, 300}, Size{800, 20}, Size{20, 800}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Every step reads the clock, copies, reads it again and waits 1 ms when the
// duration is 0: with a clock that moves one tick a reading, a step is five
// readings whether it copies anything or not.
TEST(RevealPacing, StepCountsFor800x600WithDurationZero) {
    struct Case {
        int pattern;
        int steps;  // copy-and-wait steps
        const char* what;
    };
    const Case cases[] = {
        {0, 112, "blinds, columns: b = 50, 7 passes"},
        {1, 80, "blinds, rows: b = 38, 5 passes"},
        {2, 130, "tiles"},
        {3, 130, "tiles"},
        {4, 130, "tiles"},
        {5, 130, "tiles"},
        {6, 100, "split columns: 50 steps of two copies"},
        {7, 100, "split columns"},
        {8, 76, "split rows: 38 steps of two copies"},
        {9, 76, "split rows"},
        {10, 75, "wipe, row bands"},
        {11, 100, "wipe, column bands"},
        {12, 100, "wipe, column bands"},
        {13, 75, "wipe, row bands"},
        {14, 200, "box: 50 rings of four copies"},
        {15, 200, "box"},
        {16, 475, "random tiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTarget target;
        StepClock clock;
        RunRevealPattern(c.pattern, target, Surface(), 800, 600, 0, clock);
        const std::uint64_t reseed = c.pattern == 16 ? 1 : 0;
        EXPECT_EQ(clock.Reads() - reseed, 5u * static_cast<std::uint64_t>(c.steps));
        EXPECT_LE(target.copies.size(), static_cast<std::size_t>(c.steps));
        EXPECT_FALSE(target.SourceMoved());
    }
}

TEST(RevealPacing, DurationIsSharedOutOverTheSteps) {
    // Each step lasts its share of the duration, rounded up, plus the three
    // readings of the step and its wait that the stepping clock counts as
    // milliseconds (t0, t1, the wait's start): with free copies a pattern of
    // n steps ends at n * (share + 3) exactly. Wiping top to bottom over
    // 800 x 600 takes 75 steps; the box spends its ring's share on each of
    // its four copies (50 rings, 200 steps, an empty copy waiting too).
    const struct {
        bool box;
        std::uint32_t duration, steps, share;
    } cases[] = {
        {false, 1000, 75, 14},  // 13.3 rounds up
        {false, 751, 75, 11},   // 10.01 rounds up
        {false, 150, 75, 2},    // no remainder
        {true, 1000, 200, 20},  // 20 a ring
        {true, 1001, 200, 21},  // 20.02 a ring rounds up
    };
    for (const auto& c : cases) {
        StepClock clock;
        RecordingTarget target;
        if (c.box)
            BoxPattern(target, Surface(), 800, 600, false, c.duration, clock);
        else
            WipePattern(target, Surface(), 800, 600, 0, c.duration, clock);
        EXPECT_EQ(clock.Now(), c.steps * (c.share + 3u)) << (c.box ? "box " : "wipe ") << c.duration;
    }
    // A copy slower than the share still waits 1 ms: 5 readings plus the copy.
    {
        StepClock clock;
        RecordingTarget target(&clock, 100);
        WipePattern(target, Surface(), 800, 600, 0, 1000, clock);
        EXPECT_EQ(clock.Now(), 75u * (5u + 100u));
    }
}

TEST(RevealPacing, BusyWaitEndsOnceMoreThanTheGivenTimeHasPassed) {
    for (std::uint32_t start : {0u, 1000u, 0xFFFFFFFDu}) {
        SCOPED_TRACE(start);
        StepClock clock(start);
        BusyWait(clock, 5);
        // First reading, then readings until the difference exceeds 5.
        EXPECT_EQ(clock.Reads(), 7u);
        EXPECT_EQ(clock.Now() - start, 7u);
    }
}

TEST(RevealPacing, TickCounterWrappingDuringAPatternDoesNotStallIt) {
    // Starting 300 ms before the wrap, a 1000 ms wipe runs through it and
    // takes as long as it does anywhere else.
    StepClock early(1'000'000), late(0xFFFFFFFFu - 300u);
    RecordingTarget a, b;
    WipePattern(a, Surface(), 800, 600, 0, 1000, early);
    WipePattern(b, Surface(), 800, 600, 0, 1000, late);
    EXPECT_EQ(a.copies, b.copies);
    EXPECT_EQ(early.Reads(), late.Reads());
}

TEST(RevealPatterns, EmptyAreasDoNothing) {
    for (int pattern = 0; pattern < kRevealPatternCount; ++pattern) {
        for (Size s : {Size{0, 600}, Size{800, 0}, Size{-5, 10}, Size{10, -5}}) {
            RecordingTarget target;
            StepClock clock;
            RunRevealPattern(pattern, target, Surface(), s.width, s.height, 0, clock);
            EXPECT_TRUE(target.copies.empty());
            EXPECT_EQ(clock.Reads(), 0u) << "pattern " << pattern;
        }
    }
}

TEST(RevealPatterns, BlindsOpenEightPixelsOfEveryBlindPerPass) {
    const std::vector<Rect> cols = Copies(0, 800, 600);
    ASSERT_EQ(cols.size(), 112u);
    EXPECT_EQ(cols[0], R(0, 0, 8, 600));
    EXPECT_EQ(cols[1], R(50, 0, 8, 600));
    EXPECT_EQ(cols[15], R(750, 0, 8, 600));
    EXPECT_EQ(cols[16], R(8, 0, 8, 600));
    // Last pass: blinds overlap their right neighbours; the last one is cut.
    EXPECT_EQ(cols[16 * 6 + 14], R(748, 0, 8, 600));
    EXPECT_EQ(cols[16 * 6 + 15], R(798, 0, 2, 600));

    const std::vector<Rect> rows = Copies(1, 800, 600);
    // 80 steps; the last blind's fifth band would start below the area.
    ASSERT_EQ(rows.size(), 79u);
    EXPECT_EQ(rows[1], R(0, 38, 800, 8));
    EXPECT_EQ(rows[16 * 3 + 15], R(0, 594, 800, 6));
    EXPECT_EQ(rows.back(), R(0, 14 * 38 + 32, 800, 8));
}

TEST(RevealPatterns, TilesInTheirFourOrders) {
    // 150 x 100: three tile columns (the last 22 wide), two tile rows.
    EXPECT_EQ(Copies(2, 150, 100), (std::vector<Rect>{R(0, 0, 64, 64), R(64, 0, 64, 64), R(128, 0, 22, 64),
                                                      R(0, 64, 64, 36), R(64, 64, 64, 36), R(128, 64, 22, 36)}));
    // From the right, flush with the right edge; the last column cut at 0.
    EXPECT_EQ(Copies(3, 150, 100), (std::vector<Rect>{R(86, 0, 64, 64), R(86, 64, 64, 36), R(22, 0, 64, 64),
                                                      R(22, 64, 64, 36), R(0, 0, 22, 64), R(0, 64, 22, 36)}));
    EXPECT_EQ(Copies(4, 150, 100), (std::vector<Rect>{R(0, 0, 64, 64), R(0, 64, 64, 36), R(64, 0, 64, 64),
                                                      R(64, 64, 64, 36), R(128, 0, 22, 64), R(128, 64, 22, 36)}));
    // From the bottom, flush with the bottom edge; the last row cut at 0.
    EXPECT_EQ(Copies(5, 150, 100), (std::vector<Rect>{R(0, 36, 64, 64), R(64, 36, 64, 64), R(128, 36, 22, 64),
                                                      R(0, 0, 64, 36), R(64, 0, 64, 36), R(128, 0, 22, 36)}));
}

TEST(RevealPatterns, SplitFromTheCentreEndsAtTheEdge) {
    // Half 400, a multiple of 8: the last left column lies exactly at 0.
    const std::vector<Rect> even = Copies(6, 800, 600);
    ASSERT_EQ(even.size(), 100u);
    EXPECT_EQ(even[0], R(400, 0, 8, 600));
    EXPECT_EQ(even[1], R(392, 0, 8, 600));
    EXPECT_EQ(even[98], R(792, 0, 8, 600));
    EXPECT_EQ(even[99], R(0, 0, 8, 600));
    // 803 wide: half 402, 51 steps; the right side ends with one column,
    // the left side's last copy is moved to start at 0.
    const std::vector<Rect> odd = Copies(6, 803, 601);
    ASSERT_EQ(odd.size(), 102u);
    EXPECT_EQ(odd[0], R(402, 0, 8, 601));
    EXPECT_EQ(odd[98], R(794, 0, 8, 601));
    EXPECT_EQ(odd[99], R(2, 0, 8, 601));
    EXPECT_EQ(odd[100], R(802, 0, 1, 601));
    EXPECT_EQ(odd[101], R(0, 0, 8, 601));
    // Rows from the centre, same rule.
    const std::vector<Rect> rows = Copies(8, 800, 600);
    EXPECT_EQ(rows[0], R(0, 300, 800, 8));
    EXPECT_EQ(rows[1], R(0, 292, 800, 8));
    EXPECT_EQ(rows[74], R(0, 596, 800, 4));
    EXPECT_EQ(rows[75], R(0, 0, 800, 8));  // 300 - 8 - 8 * 37 = -4, moved to 0
}

TEST(RevealPatterns, SplitFromTheEdgesTakesRightColumnAndTopRowFirst) {
    const std::vector<Rect> cols = Copies(7, 800, 600);
    EXPECT_EQ(cols[0], R(792, 0, 8, 600));
    EXPECT_EQ(cols[1], R(0, 0, 8, 600));
    EXPECT_EQ(cols[98], R(400, 0, 8, 600));
    EXPECT_EQ(cols[99], R(392, 0, 8, 600));
    const std::vector<Rect> rows = Copies(9, 800, 600);
    EXPECT_EQ(rows[0], R(0, 0, 800, 8));
    EXPECT_EQ(rows[1], R(0, 592, 800, 8));
}

TEST(RevealPatterns, WipesBackwardsEndWithAnOverlappingBandAtZero) {
    EXPECT_EQ(Copies(13, 30, 20), (std::vector<Rect>{R(0, 12, 30, 8), R(0, 4, 30, 8), R(0, 0, 30, 8)}));
    EXPECT_EQ(Copies(11, 20, 30), (std::vector<Rect>{R(12, 0, 8, 30), R(4, 0, 8, 30), R(0, 0, 8, 30)}));
    EXPECT_EQ(Copies(10, 30, 20), (std::vector<Rect>{R(0, 0, 30, 8), R(0, 8, 30, 8), R(0, 16, 30, 4)}));
    EXPECT_EQ(Copies(12, 20, 30), (std::vector<Rect>{R(0, 0, 8, 30), R(8, 0, 8, 30), R(16, 0, 4, 30)}));
}

TEST(RevealPatterns, BoxRingsKeepThePictureProportions) {
    // 800 x 600: cy = 6, 50 rings; the border variant starts outside.
    // 200 copies less the two empty side bands of the innermost ring.
    const std::vector<Rect> border = Copies(15, 800, 600);
    ASSERT_EQ(border.size(), 198u);
    EXPECT_EQ(border[0], R(0, 0, 800, 6));
    EXPECT_EQ(border[1], R(0, 594, 800, 6));
    EXPECT_EQ(border[2], R(0, 6, 8, 588));
    EXPECT_EQ(border[3], R(792, 6, 8, 588));
    EXPECT_EQ(border[4], R(8, 6, 784, 6));
    // The centre variant starts with ring 49.
    const std::vector<Rect> centre = Copies(14, 800, 600);
    EXPECT_EQ(centre[0], R(392, 294, 16, 6));
    EXPECT_EQ(centre[1], R(392, 300, 16, 6));
    // Its side bands have no height; ring 48 follows.
    EXPECT_EQ(centre[2], R(384, 288, 32, 6));
}

TEST(RevealPatterns, BoxOnAVeryWideAreaSkipsEmptySideBandsButStillWaits) {
    // 800 x 20: cy = 1; from ring 9 on the side bands have no height, and
    // from ring 20 on the top and bottom bands lie outside the area.
    RecordingTarget target;
    StepClock clock;
    BoxPattern(target, Surface(), 800, 20, false, 0, clock);
    EXPECT_EQ(clock.Reads(), 5u * 200u);  // 50 rings, four waits each
    EXPECT_EQ(target.copies.size(), 9u * 4u + 11u * 2u);
    // The middle rows are covered by the top and bottom bands of inner rings.
    EXPECT_EQ(target.copies[4 * 9 + 1], R(72, 10, 656, 1));  // ring 9, bottom band
}

TEST(RevealPatterns, RandomTilesReseedFromTheTickCount) {
    // 64 x 64: four tiles. Seeded with tick 0 the generator gives 38, 7719,
    // 21238, ...: entry 2 of [0 1 2 3], entry 0 of [0 1 3], entry 0 of [1 3], then 3.
    RecordingTarget target;
    StepClock clock(0);
    RandomTilesPattern(target, Surface(), 64, 64, 0, clock);
    EXPECT_EQ(target.copies,
              (std::vector<Rect>{R(0, 32, 32, 32), R(0, 0, 32, 32), R(32, 0, 32, 32), R(32, 32, 32, 32)}));
    // One draw per tile, the last one included.
    SeedRandom(0);
    for (int i = 0; i < 4; ++i) NextRandom();
    const std::uint32_t expected = RandomState();
    StepClock again(0);
    RandomTilesPattern(target, Surface(), 64, 64, 0, again);
    EXPECT_EQ(RandomState(), expected);
}

TEST(RevealFrame, DrawsThePatternFromTheProgramsGenerator) {
    // First pattern and copy count of each table entry at 800 x 600.
    const Rect first[kRevealPatternCount] = {
        R(0, 0, 8, 600),   R(0, 0, 800, 8),   R(0, 0, 64, 64),    R(736, 0, 64, 64), R(0, 0, 64, 64), R(0, 536, 64, 64),
        R(400, 0, 8, 600), R(792, 0, 8, 600), R(0, 300, 800, 8),  R(0, 0, 800, 8),   R(0, 0, 800, 8), R(792, 0, 8, 600),
        R(0, 0, 8, 600),   R(0, 592, 800, 8), R(392, 294, 16, 6), R(0, 0, 800, 6),
    };
    for (int pattern = 0; pattern < kRevealPatternCount - 1; ++pattern) {
        EXPECT_EQ(Copies(pattern, 800, 600).front(), first[pattern]) << "pattern " << pattern;
    }
    // Tiles column order versus row order differ at the second copy.
    EXPECT_EQ(Copies(2, 800, 600)[1], R(64, 0, 64, 64));
    EXPECT_EQ(Copies(4, 800, 600)[1], R(0, 64, 64, 64));

    // Seed 0: the first draw is 38, 38 mod 17 = 4 (tiles, columns from the left).
    SeedRandom(0);
    RecordingTarget target;
    StepClock clock;
    EXPECT_EQ(RevealFrame(target, Surface(), 800, 600, 0, clock), 4);
    EXPECT_EQ(target.copies, Copies(4, 800, 600));
    // Seed 1: 41 mod 17 = 7 (split columns from the edges).
    SeedRandom(1);
    RecordingTarget second;
    EXPECT_EQ(RevealFrame(second, Surface(), 800, 600, 0, clock), 7);
    EXPECT_EQ(second.copies, Copies(7, 800, 600));
}

// ------------------------------------------------ larger screens

TEST(RevealStepScale, WholeFactorThatBringsTheAreaWithin1920x1080) {
    struct Case {
        int width, height, scale;
    };
    const Case cases[] = {
        {800, 600, 1},   {1920, 1080, 1}, {1921, 1080, 2}, {1920, 1081, 2}, {2560, 1440, 2}, {3840, 2160, 2},
        {3840, 1080, 2}, {3841, 2160, 3}, {5120, 2880, 3}, {7680, 4320, 4}, {1080, 1920, 2},  // a portrait screen
        {0, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(RevealStepScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

struct ScaledRun {
    std::vector<Rect> copies;
    std::uint32_t ticks;  // the pattern's length on a clock that moves one tick a reading
};

ScaledRun RunScaled(int pattern, int width, int height) {
    RecordingTarget target;
    StepClock clock;
    RunScaledRevealPattern(pattern, target, Surface(), width, height, 0, clock);
    return ScaledRun{target.copies, clock.Now()};
}

// At 3840 x 2160 every pattern is the 1920 x 1080 one with each copy twice as
// large: the same look, the same number of steps, so no longer a reveal.
TEST(RunScaledRevealPattern, On4KEveryPatternIsThe1080pOneEnlargedWithTheSameSteps) {
    for (int pattern = 0; pattern < kRevealPatternCount; ++pattern) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        const ScaledRun hd = RunScaled(pattern, 1920, 1080);
        const ScaledRun uhd = RunScaled(pattern, 3840, 2160);
        EXPECT_EQ(hd.copies, Copies(pattern, 1920, 1080)) << "up to 1920 x 1080 nothing changes";
        ASSERT_EQ(uhd.copies.size(), hd.copies.size());
        for (std::size_t i = 0; i < hd.copies.size(); ++i) {
            const Rect& r = hd.copies[i];
            ASSERT_EQ(uhd.copies[i], (Rect{2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom})) << "copy " << i;
        }
        EXPECT_EQ(uhd.ticks, hd.ticks);
    }
}

// Sizes that do not divide: every pixel is still copied, nothing outside.
TEST(RunScaledRevealPattern, CoversEveryPixelOfAreasThatDoNotDivide) {
    const Size sizes[] = {{3841, 2161}, {2001, 1079}, {1921, 1081}};
    for (const auto& [w, h] : sizes) {
        for (int pattern = 0; pattern < kRevealPatternCount; ++pattern) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", pattern " + std::to_string(pattern));
            const ScaledRun run = RunScaled(pattern, w, h);
            std::vector<bool> copied(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            int outside = 0;
            for (const Rect& r : run.copies) {
                outside += r.left < 0 || r.top < 0 || r.right > w || r.bottom > h;
                for (int y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
                    for (int x = std::max(r.left, 0); x < std::min(r.right, w); ++x)
                        copied[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)] = true;
            }
            EXPECT_EQ(outside, 0);
            EXPECT_EQ(std::count(copied.begin(), copied.end(), false), 0) << "pixels never copied";
            EXPECT_LE(run.ticks, RunScaled(pattern, 1920, 1080).ticks);
        }
    }
}

}  // namespace
}  // namespace puzzle

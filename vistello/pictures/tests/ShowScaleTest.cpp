/*
 * Checks the conversion between logical and device pixels and the code that builds on it. A
 * TShowScale made from a dpi value converts single lengths, TMotionSteps uses it to spread
 * movement over ticks, and TPictureSizing uses it to turn its maxima into device pixels. The last
 * test joins these to the screen size to get the maximum of a first run.
 */
#include "ShowScale.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "PictureLoading.h"

namespace vistello {
namespace {

// The factor is dpi / 96, with exact halves going to the even neighbour: 5 x 144 / 96 = 7.5 gives
// 8 and 3 x 144 / 96 = 4.5 gives 4. A dpi of 0 counts as 96, so lengths pass through unchanged.
TEST(ShowScale, LogicalPixelsToDevicePixelsAndBack) {
    struct Case {
        int dpi, logical, device;
    };
    for (const Case& c : std::vector<Case>{{96, 640, 640},
                                           {192, 640, 1280},
                                           {192, 480, 960},
                                           {144, 640, 960},
                                           {120, 5, 6},  // 6.25
                                           {144, 5, 8},  // 7.5: to the even neighbour
                                           {144, 3, 4},  // 4.5
                                           {0, 640, 640}}) {
        const TShowScale scale(c.dpi);
        EXPECT_EQ(scale.ToDevice(c.logical), c.device) << c.dpi << " dpi, " << c.logical;
    }
    EXPECT_EQ(TShowScale(192).ToLogical(3840), 1920);
    EXPECT_EQ(TShowScale(144).ToLogical(1080), 720);
}

// The fraction left over from a tick is carried to the next. At 120 dpi one logical pixel is 1.25,
// so the running totals 1.25, 2.5, 3.75 and 5 give the steps 1, 1, 1, 2.
TEST(MotionSteps, TicksCoverTheScaledDistanceInWholePixels) {
    struct Case {
        int perTick, dpi;
        std::vector<int> steps;
    };
    for (const Case& c : std::vector<Case>{{1, 96, {1, 1, 1, 1}},
                                           {2, 96, {2, 2, 2, 2}},
                                           {1, 192, {2, 2, 2, 2}},
                                           {2, 192, {4, 4, 4, 4}},
                                           {1, 144, {1, 2, 1, 2}},
                                           {1, 120, {1, 1, 1, 2}}}) {
        // A fresh object for each case, since the carried fraction is part of its state.
        TMotionSteps motion(c.perTick, TShowScale(c.dpi));
        std::vector<int> got;
        for (std::size_t i = 0; i < c.steps.size(); ++i) got.push_back(motion.Next());
        EXPECT_EQ(got, c.steps) << c.perTick << " a tick at " << c.dpi << " dpi";
    }
    // Over a long run nothing is lost or gained: 1000 ticks at 125% are 1250 pixels.
    TMotionSteps motion(1, TShowScale(120));
    int total = 0;
    for (int i = 0; i < 1000; ++i) total += motion.Next();
    EXPECT_EQ(total, 1250);
}

TEST(PictureSizing, MaximaAreLogicalPixels) {
    // 640 x 480 is 1280 x 960 device pixels at 200%; the rule is the same.
    const TPictureSizing sizing = TPictureSizing{640, 480, false}.InDevicePixels(TShowScale(192));
    EXPECT_EQ(sizing.MaxWidth, 1280);
    EXPECT_EQ(sizing.MaxHeight, 960);
    EXPECT_EQ(sizing.DisplaySize({4000, 3000}), (TPictureSize{1280, 960}));
    // Pictures that fit keep their own pixels: never enlarged without stretching.
    EXPECT_EQ(sizing.DisplaySize({300, 200}), (TPictureSize{300, 200}));
    const TPictureSizing stretched = TPictureSizing{640, 480, true}.InDevicePixels(TShowScale(192));
    EXPECT_TRUE(stretched.StretchToMax);
    // Only the maxima are scaled, not the picture: 200/300 x 1280 = 853.33.
    EXPECT_EQ(stretched.DisplaySize({300, 200}), (TPictureSize{1280, 853}));
}

TEST(FirstRun, MaximumIsThreeQuartersOfTheScreen) {
    // 3840 x 2160 at 100%: a 4000 x 3000 photo shows as 2160 x 1620.
    const TScreenSize max = FirstRunMaxSize(LogicalScreen({3840, 2160}, TShowScale(96)));
    EXPECT_EQ(max, (TScreenSize{2880, 1620}));
    // The height binds here: at the full width of 2880 the photo would be 2160 high, above 1620,
    // so it becomes 4000/3000 x 1620 = 2160 wide.
    EXPECT_EQ((TPictureSizing{max.Width, max.Height, false}.DisplaySize({4000, 3000})), (TPictureSize{2160, 1620}));
    // At 200% the same screen is 1920 x 1080 logical pixels; the picture on
    // the screen is the same.
    const TScreenSize at200 = FirstRunMaxSize(LogicalScreen({3840, 2160}, TShowScale(192)));
    EXPECT_EQ(at200, (TScreenSize{1440, 810}));
    EXPECT_EQ(
        (TPictureSizing{at200.Width, at200.Height, false}.InDevicePixels(TShowScale(192)).DisplaySize({4000, 3000})),
        (TPictureSize{2160, 1620}));
    EXPECT_EQ(FirstRunMaxSize({1024, 768}), (TScreenSize{768, 576}));
    // Three quarters of 0 and of 10 are both too small to use, so each side is raised to 16.
    EXPECT_EQ(FirstRunMaxSize({0, 10}), (TScreenSize{16, 16}));
}

}  // namespace
}  // namespace vistello

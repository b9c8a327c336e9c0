/*
 * Table-driven check of which monitors CoverRects leaves for cover windows. One parameterized test
 * runs every LayoutCase against the same main window, 1024 x 768 at the origin, and compares whole
 * vectors, so the order of the result and repeated rectangles count too. It works on rectangles
 * alone and makes no window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoverLayout.h"

namespace covers {
namespace {

// Takes position and size and stores edges: R(-1280, -200, 1280, 1024) has right 0 and bottom 824,
// so it touches the primary without overlapping it.
ScreenRect R(int x, int y, int w, int h) { return ScreenRect{x, y, x + w, y + h}; }

struct LayoutCase {
    // Becomes the suffix of the test's name, so it must be unique and use nothing but letters,
    // digits and underscores.
    std::string name;
    std::vector<ScreenRect> monitors;
    std::vector<ScreenRect> expected;
};

class CoverLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CoverLayout, CoversEveryMonitorTheMainWindowLeavesOpen) {
    const ScreenRect primary = R(0, 0, 1024, 768);
    EXPECT_EQ(CoverRects(GetParam().monitors, primary), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, CoverLayout,
    ::testing::Values(LayoutCase{"PrimaryAlone", {R(0, 0, 1024, 768)}, {}}, LayoutCase{"NoMonitorsListed", {}, {}},
                      LayoutCase{
                          "SecondToTheRight", {R(0, 0, 1024, 768), R(1024, 0, 800, 600)}, {R(1024, 0, 800, 600)}},
                      // Monitors left of or above the primary have negative coordinates.
                      LayoutCase{"SecondLeftAndThirdAbove",
                                 {R(-1280, -200, 1280, 1024), R(0, 0, 1024, 768), R(0, -1080, 1920, 1080)},
                                 {R(-1280, -200, 1280, 1024), R(0, -1080, 1920, 1080)}},
                      LayoutCase{"MirrorOfThePrimaryNeedsNoCover", {R(0, 0, 1024, 768), R(0, 0, 800, 600)}, {}},
                      LayoutCase{"PartlyOverlappingMonitorIsCoveredWhole",
                                 {R(0, 0, 1024, 768), R(512, 0, 1024, 768)},
                                 {R(512, 0, 1024, 768)}},
                      LayoutCase{"ClonedSecondMonitorGetsOneWindow",
                                 {R(0, 0, 1024, 768), R(1024, 0, 800, 600), R(1024, 0, 800, 600)},
                                 {R(1024, 0, 800, 600)}},
                      LayoutCase{"EmptyRectanglesAreSkipped", {R(0, 0, 1024, 768), R(1024, 0, 0, 600)}, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
}  // namespace covers

#include "PanZoomFraming.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

TEST(PanZoomFraming, FillsWhenTheCropKeepsAboutThreeQuarters) {
    struct Case {
        TPictureSize picture, area;
        TPanZoomFraming framing;
    };
    const Case cases[] = {
        {{6000, 4000}, {1920, 1080}, TPanZoomFraming::Fill},  // 3:2 keeps 84 %
        {{4000, 3000}, {1920, 1080}, TPanZoomFraming::Fill},  // 4:3 keeps 75 %
        {{2000, 2000}, {1920, 1080}, TPanZoomFraming::Fit},   // square keeps 56 %
        {{4000, 6000}, {1920, 1080}, TPanZoomFraming::Fit},
        {{4000, 6000}, {960, 1080}, TPanZoomFraming::Fill},  // 2:3 in half of 16:9 keeps 75 %
        {{4000, 6000}, {1080, 1920}, TPanZoomFraming::Fill},
        {{9000, 2000}, {1920, 1080}, TPanZoomFraming::Fit},
        {{0, 0}, {1920, 1080}, TPanZoomFraming::Fit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramingFor(c.picture, c.area), c.framing) << c.picture.Width << "x" << c.picture.Height;
}

TEST(PanZoomFraming, PreparedNoLargerThanTheMonitorNeeds) {
    struct Case {
        TPictureSize natural, monitor, prepared;
    };
    const Case cases[] = {
        {{6000, 4000}, {3840, 2160}, {3840, 2560}},  // covers the monitor
        {{6000, 4000}, {1920, 1080}, {1920, 1280}},
        {{1200, 800}, {3840, 2160}, {1200, 800}},    // never enlarged
        {{9000, 2000}, {1920, 1080}, {1920, 427}},   // a panorama fits
        {{2000, 2000}, {1920, 1080}, {1080, 1080}},  // a square fits
        // A portrait may share the monitor: it covers a half.
        {{4000, 6000}, {1920, 1080}, {960, 1440}},
        {{4000, 6000}, {1080, 1920}, {1280, 1920}},  // alone on a portrait monitor, it covers it
        {{0, 10}, {1920, 1080}, {1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanZoomPreparedSize(c.natural, c.monitor), c.prepared) << c.natural.Width << "x" << c.natural.Height;
        // The loaders size by the same rule.
        if (c.natural.Width > 0) {
            EXPECT_EQ(TPictureSizing::ForPanZoom(c.monitor).DisplaySize(c.natural), c.prepared);
        }
    }
}

}  // namespace
}  // namespace vistello

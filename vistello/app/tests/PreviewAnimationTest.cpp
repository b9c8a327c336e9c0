#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PreviewAnimation.h"

namespace vistello {
namespace {

// Positions of the icon over a number of frames.
std::vector<std::pair<int, int>> Path(int w, int h, int frames) {
    TPreviewIcon icon(w, h);
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < frames; ++i) {
        path.emplace_back(icon.X(), icon.Y());
        icon.Step();
    }
    return path;
}

TEST(PreviewIcon, BouncesInsideA152By112Window) {
    const auto path = Path(152, 112, 400);
    EXPECT_EQ(path[0], std::pair(60, 40));
    EXPECT_EQ(path[1], std::pair(61, 41));  // right and down first
    // The turning points: each axis stays one frame at its edge.
    std::vector<int> xTurns, yTurns;
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        if ((path[i].first - path[i - 1].first) != (path[i + 1].first - path[i].first)) xTurns.push_back(path[i].first);
        if ((path[i].second - path[i - 1].second) != (path[i + 1].second - path[i].second))
            yTurns.push_back(path[i].second);
    }
    ASSERT_GE(xTurns.size(), 3u);
    ASSERT_GE(yTurns.size(), 3u);
    EXPECT_EQ(xTurns[0], 120);
    EXPECT_EQ(xTurns[1], 0);
    EXPECT_EQ(xTurns[2], 120);
    EXPECT_EQ(yTurns[0], 80);
    EXPECT_EQ(yTurns[1], 0);
    EXPECT_EQ(yTurns[2], 80);
    EXPECT_EQ(path[40], std::pair(100, 80));  // the bottom edge first
    EXPECT_EQ(path[41], std::pair(101, 79));
    EXPECT_EQ(path[60], std::pair(120, 60));  // then the right edge
    EXPECT_EQ(path[61], std::pair(119, 59));
    for (auto [x, y] : path) {
        EXPECT_TRUE(x >= 0 && x <= 120) << x;
        EXPECT_TRUE(y >= 0 && y <= 80) << y;
    }
}

TEST(PreviewIcon, SmallWindowsKeepTheIconStill) {
    for (auto [w, h] : {std::pair{32, 100}, {100, 32}, {10, 10}, {0, 0}}) {
        const auto path = Path(w, h, 50);
        EXPECT_TRUE(std::all_of(path.begin(), path.end(), [&](auto p) { return p == path[0]; })) << w << "x" << h;
        EXPECT_EQ(path[0], std::pair((w + 1) / 2 - 16, (h + 1) / 2 - 16));
    }
    // 33 pixels are just enough: the icon moves between 0 and 1.
    for (auto [x, y] : Path(33, 33, 20)) {
        EXPECT_TRUE(x == 0 || x == 1);
        EXPECT_TRUE(y == 0 || y == 1);
    }
}
}  // namespace
}  // namespace vistello

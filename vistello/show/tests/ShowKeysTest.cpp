/*
 * Checks three functions that turn plain input into a result: a key into a show command, a mouse
 * position into a monitor index, and a window size with its DPI into the two bars of the pause
 * mark. Each runs through a table of cases, and a failure prints the inputs of the row it came
 * from.
 */
#include "ShowKeys.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

// A steering key steers only when it is no system key and the option is on; in every other row the
// key ends the saver.
TEST(ShowKeys, OnlyTheSteeringKeysSteerAndOnlyWithTheOptionOn) {
    using enum TShowCommand;
    const struct {
        int key;
        bool system;
        bool option;
        TShowCommand expected;
    } cases[] = {
        {virtual_key::kRight, false, true, Next},
        {virtual_key::kPageDown, false, true, Next},
        {virtual_key::kLeft, false, true, Previous},
        {virtual_key::kPageUp, false, true, Previous},
        {virtual_key::kSpace, false, true, PauseResume},
        {0x1B, false, true, EndSaver},                // Escape
        {0x0D, false, true, EndSaver},                // Enter
        {0x26, false, true, EndSaver},                // Up arrow
        {0x28, false, true, EndSaver},                // Down arrow
        {0x41, false, true, EndSaver},                // A
        {0x10, false, true, EndSaver},                // Shift
        {virtual_key::kRight, true, true, EndSaver},  // Alt+Right
        {0x12, true, true, EndSaver},                 // Alt itself
        {virtual_key::kRight, false, false, EndSaver},
        {virtual_key::kSpace, false, false, EndSaver},
        {virtual_key::kLeft, false, false, EndSaver},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowCommandForKey(c.key, c.system, c.option), c.expected)
            << "key 0x" << std::hex << c.key << " system " << c.system << " option " << c.option;
}

TEST(ShowKeys, TheMonitorUnderTheMouseOrElseThePrimary) {
    // The primary, a portrait monitor to its left and one above.
    const std::vector<TScreenRect> monitors{{0, 0, 1920, 1080}, {-1080, -200, 0, 1720}, {0, -1080, 1920, 0}};
    // Right and bottom edges are exclusive: x = -1 lies on the second monitor, whose right edge is
    // 0, while y = 1080 is already below the primary. A point on no monitor gives index 0.
    const struct {
        int x, y;
        std::size_t expected;
    } cases[] = {
        {0, 0, 0},        {1919, 1079, 0}, {-1, 0, 1},
        {-1080, -200, 1}, {0, -1, 2},      {1920, 0, 0},  // beyond every monitor
        {-1081, 0, 0},    {500, 1080, 0},  {-5, 1719, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(MonitorUnderMouse(monitors, c.x, c.y), c.expected) << c.x << "," << c.y;
    // An empty list gives 0 as well, so the result is not proof that a monitor with that index
    // exists.
    EXPECT_EQ(MonitorUnderMouse({}, 10, 10), 0u);
}

// At 96 DPI a bar is 6 wide and 22 high, with a gap of 6 and a margin of 16 to the edges: 1920 -
// 1904 = 16. At 192 DPI these double, at 144 they grow by half, to 9, 33, 9 and 24. A caption at
// the top moves the mark to the bottom corner, where 1080 - 1064 = 16 again.
TEST(ShowKeys, ThePauseMarkSitsInACornerAwayFromTheCaptionAtEveryScale) {
    const struct {
        int width, height, dpi;
        bool captionAtTop;
        TScreenRect left, right;
    } cases[] = {
        {1920, 1080, 96, false, {1886, 16, 1892, 38}, {1898, 16, 1904, 38}},
        {1920, 1080, 96, true, {1886, 1042, 1892, 1064}, {1898, 1042, 1904, 1064}},
        {3840, 2160, 192, false, {3772, 32, 3784, 76}, {3796, 32, 3808, 76}},
        {1080, 1920, 144, false, {1029, 24, 1038, 57}, {1047, 24, 1056, 57}},
    };
    for (const auto& c : cases) {
        const auto bars = PauseMarkBars(c.width, c.height, c.dpi, c.captionAtTop);
        const auto same = [](const TScreenRect& a, const TScreenRect& b) {
            return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
        };
        EXPECT_TRUE(same(bars[0], c.left)) << c.width << "x" << c.height << " at " << c.dpi;
        EXPECT_TRUE(same(bars[1], c.right)) << c.width << "x" << c.height << " at " << c.dpi;
    }
}

}  // namespace
}  // namespace vistello

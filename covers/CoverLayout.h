// Where the cover windows go: every monitor the main window does not already
// cover gets one plain window of its own. Monitors are given as rectangles in
// virtual-screen coordinates, so the rule runs and is tested without Windows.
#pragma once
#include <vector>

namespace covers {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(const ScreenRect& r) const {
        return left <= r.left && top <= r.top && r.right <= right && r.bottom <= bottom;
    }
    bool operator==(const ScreenRect&) const = default;
};

// The rectangles to cover, in the order the monitors were listed: each
// monitor once, except empty ones and those lying wholly inside the main
// window (the primary monitor itself, and monitors that mirror it).
std::vector<ScreenRect> CoverRects(const std::vector<ScreenRect>& monitors, const ScreenRect& mainWindow);

}  // namespace covers

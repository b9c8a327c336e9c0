#include "CoverLayout.h"

#include <algorithm>

namespace covers {

std::vector<ScreenRect> CoverRects(const std::vector<ScreenRect>& monitors, const ScreenRect& mainWindow) {
    std::vector<ScreenRect> rects;
    for (const ScreenRect& m : monitors) {
        if (m.IsEmpty() || mainWindow.Contains(m)) continue;
        // Cloned outputs report the same rectangle twice; one window is enough.
        if (std::find(rects.begin(), rects.end(), m) != rects.end()) continue;
        rects.push_back(m);
    }
    return rects;
}

}  // namespace covers

/*
 * Plain calculations for the show's keys, with no state kept: a command from a key press, a
 * monitor index from a point, and the two rectangles of the pause mark.
 */
#include "ShowKeys.h"

namespace vistello {

TShowCommand ShowCommandForKey(int virtualKey, bool systemKey, bool keysControlShow) {
    // Tested before the key itself, so Alt with Left ends the saver instead of stepping back.
    if (!keysControlShow || systemKey) return TShowCommand::EndSaver;
    switch (virtualKey) {
        case virtual_key::kRight:
        case virtual_key::kPageDown: return TShowCommand::Next;
        case virtual_key::kLeft:
        case virtual_key::kPageUp: return TShowCommand::Previous;
        case virtual_key::kSpace: return TShowCommand::PauseResume;
        default: return TShowCommand::EndSaver;
    }
}

std::size_t MonitorUnderMouse(const std::vector<TScreenRect>& monitors, int x, int y) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const TScreenRect& m = monitors[i];
        if (x >= m.Left && x < m.Right && y >= m.Top && y < m.Bottom) return i;
    }
    // An empty list gives 0 too, so check that there are monitors before indexing with it.
    return 0;
}

std::array<TScreenRect, 2> PauseMarkBars(int width, int height, int dpi, bool captionAtTop) {
    // Rounds to the nearest pixel: 6 at 120 DPI is (720 + 48) / 96 = 8. A DPI of zero or less
    // counts as 96.
    const auto scaled = [dpi](int logical) { return (logical * (dpi > 0 ? dpi : 96) + 48) / 96; };
    const int bar = scaled(6), tall = scaled(22), gap = scaled(6), margin = scaled(16);
    const int top = captionAtTop ? height - margin - tall : margin;
    const int right = width - margin;
    return {TScreenRect{right - 2 * bar - gap, top, right - bar - gap, top + tall},
            TScreenRect{right - bar, top, right, top + tall}};
}

}  // namespace vistello

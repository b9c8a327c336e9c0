// The icon's path in the preview window: a 32 x 32 icon that starts in the
// middle and moves one pixel per frame on both axes, turning back when it
// touches an edge (the test comes before the step, so it stays one frame at
// the edge).
#pragma once

namespace vistello {

inline constexpr int kPreviewIconSize = 32;

class TPreviewIcon {
public:
    // For a window of w by h pixels.
    TPreviewIcon(int w, int h);

    int X() const { return FX; }
    int Y() const { return FY; }
    // False for a window narrower or lower than 33 pixels, where the icon has no
    // room to bounce and stays at its start.
    bool Moves() const { return FMoves; }
    // The turn test and the step that follow drawing a frame.
    void Step();

private:
    int FW, FH, FX, FY;
    int FDX = 1;
    int FDY = 1;
    bool FMoves;
};

}  // namespace vistello

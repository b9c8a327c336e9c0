#include "PreviewAnimation.h"

namespace vistello {

TPreviewIcon::TPreviewIcon(int w, int h)
    : FW(w),
      FH(h),
      // C++ division truncates toward zero like the original's div.
      FX((w + 1) / 2 - kPreviewIconSize / 2),
      FY((h + 1) / 2 - kPreviewIconSize / 2),
      FMoves(w > kPreviewIconSize && h > kPreviewIconSize) {}

void TPreviewIcon::Step() {
    if (!FMoves) return;
    if (FX == 0 || FX == FW - kPreviewIconSize) FDX = -FDX;
    if (FY == 0 || FY == FH - kPreviewIconSize) FDY = -FDY;
    FX += FDX;
    FY += FDY;
}

}  // namespace vistello

/*
 * Stands a stored picture upright by copying its pixels into a new bitmap. UprightSize gives the
 * shape of the result, and TurnUpright fills it row by row, working back from each place to the
 * stored pixel, so no place is missed or written twice.
 */
#include "PictureOrientation.h"

#include <utility>

namespace vistello {

bool IsKnownOrientation(int orientation) { return orientation >= orTopLeft && orientation <= orLeftBottom; }

namespace {

bool SwapsSides(int orientation) { return orientation >= orLeftTop && orientation <= orLeftBottom; }

}  // namespace

TPictureSize UprightSize(TPictureSize stored, int orientation) {
    if (SwapsSides(orientation)) return {stored.Height, stored.Width};
    return stored;
}

TPictureBitmap TurnUpright(TPictureBitmap stored, int orientation) {
    if (!IsKnownOrientation(orientation) || orientation == orTopLeft) return stored;
    const int w = stored.Width, h = stored.Height;
    const TPictureSize size = UprightSize({w, h}, orientation);
    TPictureBitmap upright;
    upright.Width = size.Width;
    upright.Height = size.Height;
    // Turning keeps the number of pixels even when the sides exchange. Pixels must hold at least
    // Width times Height entries, since the loop writes that many.
    upright.Pixels.resize(stored.Pixels.size());
    // For each upright pixel (x, y), the stored pixel that belongs there.
    std::uint32_t* out = upright.Pixels.data();
    for (int y = 0; y < size.Height; ++y) {
        for (int x = 0; x < size.Width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case orTopRight: sx = w - 1 - x; break;
                case orBottomRight:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case orBottomLeft: sy = h - 1 - y; break;
                case orLeftTop:
                    sx = y;
                    sy = x;
                    break;
                // With 48 by 64 stored, upright (0, 0) comes from stored (0, 63), the bottom left,
                // and upright (63, 0) from stored (0, 0).
                case orRightTop:
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case orRightBottom:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                // Upright (0, 0) comes from stored (w - 1, 0), the top right corner.
                case orLeftBottom:
                    sx = w - 1 - y;
                    sy = x;
                    break;
                default: break;
            }
            *out++ = stored.At(sx, sy);
        }
    }
    return upright;
}

}  // namespace vistello

/*
 * Maps each pixel of the upright picture back to its place in the stored one, and copies whole
 * pictures that way. TurnPixels deals with empty and unturned pictures itself and hands the rest
 * to Turn, which asks StoredPixelAt for the source of each output pixel.
 */
#include "picture/PictureOrientation.h"

#include <cstring>

namespace savers {

bool IsKnownOrientation(int orientation) { return orientation >= kTopLeft && orientation <= kLeftBottom; }

// Relies on the four side-swapping values being the last ones, 5 to 8, without a gap.
bool OrientationSwapsSides(int orientation) { return orientation >= kLeftTop && orientation <= kLeftBottom; }

void StoredPixelAt(int orientation, int w, int h, int x, int y, int& sx, int& sy) {
    sx = x;
    sy = y;
    switch (orientation) {
        case kTopRight: sx = w - 1 - x; break;
        case kBottomRight:
            sx = w - 1 - x;
            sy = h - 1 - y;
            break;
        case kBottomLeft: sy = h - 1 - y; break;
        case kLeftTop:
            sx = y;
            sy = x;
            break;
        // For a stored picture 3 wide and 2 high, upright (0, 0) comes from stored (0, 1): the
        // bottom left corner moves to the top left.
        case kRightTop:
            sx = y;
            sy = h - 1 - x;
            break;
        case kRightBottom:
            sx = w - 1 - y;
            sy = h - 1 - x;
            break;
        case kLeftBottom:
            sx = w - 1 - y;
            sy = x;
            break;
        default: break;
    }
}

namespace {

// A nonzero kBytes fixes the size of each copy at compile time; 0 means the size is taken from
// `bytes`.
template <std::size_t kBytes>
void Turn(const std::uint8_t* stored, int w, int h, std::size_t bytes, int orientation, std::uint8_t* out) {
    const std::size_t n = kBytes ? kBytes : bytes;
    const bool swap = OrientationSwapsSides(orientation);
    const int uw = swap ? h : w, uh = swap ? w : h;
    for (int y = 0; y < uh; ++y) {
        for (int x = 0; x < uw; ++x) {
            int sx = 0, sy = 0;
            StoredPixelAt(orientation, w, h, x, y, sx, sy);
            // The cast makes the offset arithmetic std::size_t, so large pictures do not overflow
            // int.
            std::memcpy(out, stored + (static_cast<std::size_t>(sy) * w + sx) * n, kBytes ? kBytes : n);
            out += n;
        }
    }
}

}  // namespace

void TurnPixels(const std::uint8_t* stored, int storedWidth, int storedHeight, std::size_t pixelBytes, int orientation,
                std::uint8_t* upright) {
    // Tested before the sizes are converted to std::size_t, where a negative one would become
    // huge. `upright` is left untouched.
    if (storedWidth <= 0 || storedHeight <= 0 || pixelBytes == 0) return;
    if (!IsKnownOrientation(orientation) || orientation == kTopLeft) {
        std::memcpy(upright, stored, static_cast<std::size_t>(storedWidth) * storedHeight * pixelBytes);
        return;
    }
    switch (pixelBytes) {
        case 3: Turn<3>(stored, storedWidth, storedHeight, 3, orientation, upright); break;
        case 4: Turn<4>(stored, storedWidth, storedHeight, 4, orientation, upright); break;
        default: Turn<0>(stored, storedWidth, storedHeight, pixelBytes, orientation, upright); break;
    }
}

}  // namespace savers

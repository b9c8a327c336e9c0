/*
 * Turns a stored bitmap upright by its orientation value, swapping width and height where the
 * orientation asks for it.
 */
#include "PictureUpright.h"

#include <utility>

namespace vistello {

TPictureSize UprightSize(TPictureSize stored, int orientation) {
    if (savers::OrientationSwapsSides(orientation)) return {stored.Height, stored.Width};
    return stored;
}

TPictureBitmap TurnUpright(TPictureBitmap stored, int orientation) {
    // An unknown orientation counts as already upright, so the bitmap goes back unchanged.
    if (!IsKnownOrientation(orientation) || orientation == savers::kTopLeft) return stored;
    const TPictureSize size = UprightSize({stored.Width, stored.Height}, orientation);
    TPictureBitmap upright;
    upright.Width = size.Width;
    upright.Height = size.Height;
    // Turning moves pixels without adding any, so the stored count fits either shape.
    upright.Pixels.resize(stored.Pixels.size());
    savers::TurnPixels(reinterpret_cast<const std::uint8_t*>(stored.Pixels.data()), stored.Width, stored.Height,
                       sizeof(std::uint32_t), orientation, reinterpret_cast<std::uint8_t*>(upright.Pixels.data()));
    return upright;
}

}  // namespace vistello

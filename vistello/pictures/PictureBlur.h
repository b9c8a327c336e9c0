// The blurred, darkened copy a picture shown whole lies on in Pan and Zoom:
// made once on the worker, small (the drawer stretches it smoothly over the
// monitor), so it costs a few milliseconds and a few kilobytes.
#pragma once

#include "PictureLoading.h"

namespace vistello {

// The picture scaled down so its longer side is at most `longSide`, blurred
// with three box passes of `radius` pixels each way (near enough to a
// Gaussian), each channel multiplied by `brightness` (0..1). An empty
// picture gives an empty copy.
TPictureBitmap BlurredFill(const TPictureBitmap& picture, int longSide = 96, int radius = 2, double brightness = 0.55);

}  // namespace vistello

// The slideshow's bitmaps turned upright by their EXIF orientation: thin
// adapters to the shared picture unit (base/picture/PictureOrientation.h),
// which holds the orientation values and the one routine that turns.
#pragma once

#include "PictureLoading.h"
#include "picture/PictureOrientation.h"

namespace vistello {

using savers::IsKnownOrientation;

// The size of the upright picture: width and height exchange for 5..8.
TPictureSize UprightSize(TPictureSize stored, int orientation);

// The stored picture turned and mirrored upright. Unknown values give the
// picture as stored.
TPictureBitmap TurnUpright(TPictureBitmap stored, int orientation);

}  // namespace vistello

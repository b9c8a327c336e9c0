// Pictures stored turned or mirrored, with an EXIF orientation tag saying how
// to stand them upright (phones store most portrait photos that way).
#pragma once

#include "PictureLoading.h"

namespace vistello {

// The EXIF orientation values, by where the stored picture's first row and
// first column belong on screen.
enum TOrientation : int {
    orTopLeft = 1,      // as stored
    orTopRight = 2,     // mirrored left to right
    orBottomRight = 3,  // turned half round
    orBottomLeft = 4,   // mirrored top to bottom
    orLeftTop = 5,      // mirrored along the main diagonal
    orRightTop = 6,     // to be turned a quarter clockwise
    orRightBottom = 7,  // mirrored along the other diagonal
    orLeftBottom = 8,   // to be turned a quarter anticlockwise
};

// A tag value the picture can be turned by (1..8); anything else, like a
// missing tag, leaves the picture as stored.
bool IsKnownOrientation(int orientation);

// The size of the upright picture: width and height exchange for 5..8.
TPictureSize UprightSize(TPictureSize stored, int orientation);

// The stored picture turned and mirrored upright. Unknown values give the
// picture as stored.
TPictureBitmap TurnUpright(TPictureBitmap stored, int orientation);

}  // namespace vistello

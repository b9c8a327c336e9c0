// Pictures stored turned or mirrored, with an EXIF orientation tag saying how
// to stand them upright (phones store most portrait photos that way): the
// one routine that turns them, for any pixel size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace savers {

// The EXIF orientation values, by where the stored picture's first row and
// first column belong on screen.
enum Orientation : int {
    kTopLeft = 1,      // as stored
    kTopRight = 2,     // mirrored left to right
    kBottomRight = 3,  // turned half round
    kBottomLeft = 4,   // mirrored top to bottom
    kLeftTop = 5,      // mirrored along the main diagonal
    kRightTop = 6,     // to be turned a quarter clockwise
    kRightBottom = 7,  // mirrored along the other diagonal
    kLeftBottom = 8,   // to be turned a quarter anticlockwise
};

// A tag value the picture can be turned by (1..8); anything else, like a
// missing tag (0), leaves the picture as stored.
bool IsKnownOrientation(int orientation);

// Whether the upright picture's width is the stored height (5..8).
bool OrientationSwapsSides(int orientation);

// The stored pixel shown at (x, y) of the upright picture, for a stored
// picture of storedWidth x storedHeight. Unknown orientations: (x, y).
void StoredPixelAt(int orientation, int storedWidth, int storedHeight, int x, int y, int& sx, int& sy);

// Turns a stored picture (rows top first, not padded, pixelBytes a pixel)
// upright into `upright`, which holds as many bytes and must not overlap
// it. The upright picture is storedHeight wide when OrientationSwapsSides.
// Unknown orientations copy the picture as stored.
void TurnPixels(const std::uint8_t* stored, int storedWidth, int storedHeight, std::size_t pixelBytes, int orientation,
                std::uint8_t* upright);

}  // namespace savers

// JPEG files through libjpeg-turbo: decoded at the smallest eighth of their
// size that still covers the display size, row by row into the resampler.
// A 24-megapixel photo shown at 1280 x 960 is decoded at a quarter (six times
// less time and memory than decoding it whole), on every Windows version and
// under Wine, whose imaging component decodes JPEG frames only whole.
#pragma once
#include <windows.h>

#include "PictureLoading.h"

namespace vistello {

// Decodes the JPEG file open as `file` (read from its start, whatever its
// file pointer) of the stored size `stored` and scales it to `target` (in
// stored orientation). `decoded` is the size libjpeg decoded at. False, with
// nothing decoded for the caller to use, when libjpeg cannot do it alone: a
// file it cannot read, CMYK inks, or data that is damaged or cut off
// (libjpeg would fill the rest grey); the caller then leaves the file to the
// imaging component.
bool DecodeJpegFile(HANDLE file, TPictureSize stored, TPictureSize target, TPictureBitmap& bitmap,
                    TPictureSize& decoded);

}  // namespace vistello

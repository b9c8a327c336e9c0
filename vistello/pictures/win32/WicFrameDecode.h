// The decoding step of TWicPictureLoader, open to tests with a stand-in
// frame: decodes one WIC frame and scales it to the display size.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include "PictureLoading.h"
#include "win32/WicSourceTransform.h"

namespace vistello {

// The decoder's scale-while-decoding interface, declared once for every
// program in base/win32.
using savers::IID_WicSourceTransform;
using savers::IWicSourceTransform;

// Decodes `frame` (of the given natural size) and scales it to `target`.
// When the frame offers IWicSourceTransform and the target is smaller on
// both axes, it decodes at the smallest of 1/8, 1/4, 1/2 of the natural size
// that still covers the target; otherwise it decodes whole, band by band.
// Transparent pixels are laid over `background` (0x00BBGGRR). `decoded` is
// the size decoded at. False when the frame cannot be decoded.
bool DecodeWicFrame(IWICBitmapFrameDecode* frame, TPictureSize natural, TPictureSize target, TColor background,
                    TPictureBitmap& bitmap, TPictureSize& decoded);

}  // namespace vistello

// The decoding step of TWicPictureLoader, open to tests with a stand-in
// frame: decodes one WIC frame and scales it to the display size.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include "PictureLoading.h"

namespace vistello {

// The decoder's scale-while-decoding interface (IWICBitmapSourceTransform);
// the mingw-w64 headers do not declare it.
extern const IID IID_WicSourceTransform;
struct IWicSourceTransform : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                                 WICPixelFormatGUID* format, WICBitmapTransformOptions transform,
                                                 UINT stride, UINT bufferSize, BYTE* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) = 0;
};

// Decodes `frame` (of the given natural size) and scales it to `target`.
// When the frame offers IWicSourceTransform and the target is smaller on
// both axes, it decodes at the smallest of 1/8, 1/4, 1/2 of the natural size
// that still covers the target; otherwise it decodes whole, band by band.
// Transparent pixels are laid over `background` (0x00BBGGRR). `decoded` is
// the size decoded at. False when the frame cannot be decoded.
bool DecodeWicFrame(IWICBitmapFrameDecode* frame, TPictureSize natural, TPictureSize target, TColor background,
                    TPictureBitmap& bitmap, TPictureSize& decoded);

}  // namespace vistello

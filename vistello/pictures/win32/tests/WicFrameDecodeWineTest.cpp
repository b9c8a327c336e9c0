// The decoding step with a stand-in WIC frame: the scale-while-decoding path
// that real JPEG decoders offer (Wine's do not), and the fallbacks.
#include <gtest/gtest.h>

#include <vector>

#include "WicFrameDecode.h"

namespace vistello {
namespace {

// Quadrants red, lime / blue, white of a w x h picture, as B, G, R bytes.
void FillQuadrants(BYTE* pixel, UINT x, UINT y, UINT w, UINT h) {
    // The halves follow the size passed in, so a scaled copy shows the same four quadrants at its
    // own size. With a width of 2304 the right half starts at column 1152.
    const bool right = x >= w / 2, bottom = y >= h / 2;
    const std::uint32_t rgb = bottom ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000);
    // The lowest byte of 0xRRGGBB is blue, so storing from the low end up gives the B, G, R order
    // of the 24-bit format.
    pixel[0] = static_cast<BYTE>(rgb);
    pixel[1] = static_cast<BYTE>(rgb >> 8);
    pixel[2] = static_cast<BYTE>(rgb >> 16);
}

// The frame and its transform refer to each other. The transform's methods that use the frame are
// therefore defined below, once FakeFrame is complete.
struct FakeFrame;

struct FakeTransform : IWicSourceTransform {
    FakeFrame* frame = nullptr;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Nothing is counted: the transform is a member of a frame on the test's stack, so a Release
    // from the decoder must not destroy it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect*, UINT width, UINT height, WICPixelFormatGUID* format,
                                         WICBitmapTransformOptions, UINT stride, UINT bufferSize,
                                         BYTE* buffer) override;
    HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) override;
    HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) override;
    HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) override {
        *supported = transform == WICBitmapTransformRotate0;
        return S_OK;
    }
};

// Stands in for a decoder's frame. A test sets the switches before decoding and afterwards reads
// from scaledCopies and fullRowsCopied which path was taken. The default size divides evenly by 8,
// giving 1152 x 864, 576 x 432 and 288 x 216.
struct FakeFrame : IWICBitmapFrameDecode {
    UINT width = 2304, height = 1728;
    bool offersTransform = true;
    bool transformFails = false;
    WICPixelFormatGUID transformFormat = GUID_WICPixelFormat24bppBGR;
    FakeTransform transform;
    // What was asked for.
    std::vector<std::pair<UINT, UINT>> scaledCopies;
    UINT fullRowsCopied = 0;

    // The transform keeps the address of this very object, so a frame must be used where it was
    // made; a copy would still point to the original.
    FakeFrame() { transform.frame = this; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // With the switch off, the query fails just as it does for a codec that cannot scale while
        // decoding.
        if (offersTransform && IsEqualIID(iid, IID_WicSourceTransform)) {
            *out = static_cast<IWicSourceTransform*>(&transform);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* w, UINT* h) override {
        *w = width;
        *h = height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
        *format = GUID_WICPixelFormat24bppBGR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
        *x = *y = 96;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return E_NOTIMPL; }
    // Serves full-width strips of any height, so a caller may fetch the picture in bands. The rows
    // add up in fullRowsCopied, and one complete pass over the default picture gives 1728.
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT bufferSize, BYTE* buffer) override {
        if (!rect || rect->X != 0 || rect->Width != static_cast<INT>(width)) return E_INVALIDARG;
        if (static_cast<std::size_t>(stride) * rect->Height > bufferSize) return E_INVALIDARG;
        // The colour depends on the row's place in the whole picture, rect->Y + r, while the
        // buffer starts at the strip's own first row.
        for (INT r = 0; r < rect->Height; ++r)
            for (UINT x = 0; x < width; ++x)
                FillQuadrants(buffer + r * stride + x * 3, x, static_cast<UINT>(rect->Y + r), width, height);
        fullRowsCopied += static_cast<UINT>(rect->Height);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMetadataQueryReader(IWICMetadataQueryReader**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetColorContexts(UINT, IWICColorContext**, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetThumbnail(IWICBitmapSource**) override { return E_NOTIMPL; }
};

// Like a JPEG decoder: 1/1, 1/2, 1/4 and 1/8 of the size, rounded up; the
// closest is the smallest that covers the request.
HRESULT FakeTransform::GetClosestSize(UINT* width, UINT* height) {
    // Goes from the smallest size up and stops at the first that covers both sides. For 640 x 480
    // it passes over 288 x 216 and 576 x 432 and settles on 1152 x 864. A request larger than the
    // picture falls through to the full size.
    for (UINT d : {8u, 4u, 2u, 1u}) {
        // Adding d - 1 before dividing rounds up, so a width of 9 at one eighth gives 2, not 1.
        const UINT w = (frame->width + d - 1) / d, h = (frame->height + d - 1) / d;
        if (w >= *width && h >= *height) {
            *width = w;
            *height = h;
            return S_OK;
        }
    }
    *width = frame->width;
    *height = frame->height;
    return S_OK;
}

HRESULT FakeTransform::GetClosestPixelFormat(WICPixelFormatGUID* format) {
    *format = frame->transformFormat;
    return S_OK;
}

HRESULT FakeTransform::CopyPixels(const WICRect*, UINT width, UINT height, WICPixelFormatGUID* format,
                                  WICBitmapTransformOptions, UINT stride, UINT bufferSize, BYTE* buffer) {
    // Noted before the checks, so a copy that fails is counted as an attempt too.
    frame->scaledCopies.emplace_back(width, height);
    if (frame->transformFails) return WINCODEC_ERR_BADIMAGE;
    if (!IsEqualGUID(*format, GUID_WICPixelFormat24bppBGR)) return E_INVALIDARG;
    // The buffer must hold all rows, and a row needs three bytes per pixel; a shorter stride would
    // make the rows overlap.
    if (static_cast<std::size_t>(stride) * height > bufferSize || stride < width * 3) return E_INVALIDARG;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) FillQuadrants(buffer + y * stride + x * 3, x, y, width, height);
    return S_OK;
}

// Exact values are expected, because the fake's colours are pure and the samples lie far from the
// seams, where scaling does not mix them.
void ExpectQuadrants(const TPictureBitmap& b) {
    const int w = b.Width, h = b.Height;
    EXPECT_EQ(b.At(w / 4, h / 4), 0xFF0000u);
    EXPECT_EQ(b.At(3 * w / 4, h / 4), 0x00FF00u);
    EXPECT_EQ(b.At(w / 4, 3 * h / 4), 0x0000FFu);
    EXPECT_EQ(b.At(3 * w / 4, 3 * h / 4), 0xFFFFFFu);
}

TEST(WicFrameDecode, DecodesAtTheSmallestNativeSizeCoveringTheTarget) {
    const struct {
        TPictureSize target, decoded;
    } cases[] = {
        {{640, 480}, {1152, 864}},  // 1/4 would be 576 x 432: too small
        {{288, 216}, {288, 216}},   // exactly 1/8
        {{200, 100}, {288, 216}},     {{577, 300}, {1152, 864}},
        {{1200, 900}, {2304, 1728}},                                 // above 1/2: decoded whole
        {{2304, 1728}, {2304, 1728}}, {{3000, 2250}, {2304, 1728}},  // enlarged
    };
    // One pixel can decide the size: 577 wide no longer fits in the quarter's 576, so the half,
    // 1152 x 864, is decoded. Likewise 1200 exceeds 1152 and needs the whole picture.
    for (const auto& c : cases) {
        FakeFrame frame;
        TPictureBitmap bitmap;
        TPictureSize decoded;
        ASSERT_TRUE(DecodeWicFrame(&frame, {2304, 1728}, c.target, 0, bitmap, decoded));
        EXPECT_EQ(decoded, c.decoded) << c.target.Width << "x" << c.target.Height;
        EXPECT_EQ(bitmap.Width, c.target.Width);
        EXPECT_EQ(bitmap.Height, c.target.Height);
        ExpectQuadrants(bitmap);
        const bool scaled = !(c.decoded == TPictureSize{2304, 1728});
        // The two paths exclude each other: a scaled decode reads no full-size rows, and a whole
        // decode reads every row once.
        EXPECT_EQ(frame.fullRowsCopied, scaled ? 0u : 1728u);
        if (scaled) {
            // A single copy, requested at exactly the chosen native size; reaching the target size
            // from there is the decoder's own scaling.
            ASSERT_EQ(frame.scaledCopies.size(), 1u);
            EXPECT_EQ(frame.scaledCopies[0], std::make_pair(UINT(c.decoded.Width), UINT(c.decoded.Height)));
        }
    }
}

TEST(WicFrameDecode, FallsBackToAWholeDecodeOnlyWhenScalingIsNotOffered) {
    {
        FakeFrame frame;
        frame.offersTransform = false;
        TPictureBitmap bitmap;
        TPictureSize decoded;
        ASSERT_TRUE(DecodeWicFrame(&frame, {2304, 1728}, {640, 480}, 0, bitmap, decoded));
        EXPECT_EQ(decoded, (TPictureSize{2304, 1728}));
        EXPECT_EQ(frame.fullRowsCopied, 1728u);
        ExpectQuadrants(bitmap);
    }
    {
        FakeFrame frame;  // the scaled output would be grey only
        frame.transformFormat = GUID_WICPixelFormat8bppGray;
        TPictureBitmap bitmap;
        TPictureSize decoded;
        ASSERT_TRUE(DecodeWicFrame(&frame, {2304, 1728}, {640, 480}, 0, bitmap, decoded));
        // The unsuitable format is noticed before any pixels are requested, so no scaled copy is
        // even tried.
        EXPECT_TRUE(frame.scaledCopies.empty());
        EXPECT_EQ(frame.fullRowsCopied, 1728u);
        ExpectQuadrants(bitmap);
    }
    {
        FakeFrame frame;  // a damaged file fails; it is not decoded a second time
        frame.transformFails = true;
        TPictureBitmap bitmap;
        TPictureSize decoded;
        EXPECT_FALSE(DecodeWicFrame(&frame, {2304, 1728}, {640, 480}, 0, bitmap, decoded));
        // Scaling was offered and then failed, which counts as a failure of the file; no row may
        // be read at full size afterwards.
        EXPECT_EQ(frame.fullRowsCopied, 0u);
    }
}

}  // namespace
}  // namespace vistello

// Pictures on Windows, through the Windows Imaging Component: BMP, PNG, GIF
// (first frame), JPEG, TIFF and whatever codecs the system adds. A JPEG
// larger than the output is decoded at a reduced scale: natively by the
// decoder where it offers IWICBitmapSourceTransform, otherwise through
// IWICBitmapScaler at the eighth libjpeg would use, then resampled here
// exactly as on Linux.
#include <windows.h>
#include <wincodec.h>

#include <cstdio>

#include "PackPlatform.h"

// The headers of the mingw toolchain lack this interface of wincodec.h.
struct IWICBitmapSourceTransform : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                                 WICPixelFormatGUID* format, WICBitmapTransformOptions transform,
                                                 UINT stride, UINT bufferSize, BYTE* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) = 0;
};

namespace puzzlepack {

namespace {

const IID kIidSourceTransform = {0x3b16811b, 0x6a43, 0x4ec9, {0xb7, 0x13, 0x3d, 0x5a, 0x0c, 0x13, 0xb9, 0x40}};

template <typename T>
class Com {
public:
    Com() = default;
    ~Com() {
        if (m_p) m_p->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T** operator&() { return &m_p; }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// COM for this thread while a picture is read; a caller that already chose
// another apartment (a window's thread) keeps it.
class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_hr;
};

std::string HresultText(HRESULT hr) {
    char text[32];
    std::snprintf(text, sizeof text, "error 0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

class Reader {
public:
    explicit Reader(bool jpeg) : m_jpeg(jpeg) {}

    void Check(HRESULT hr) const {
        if (SUCCEEDED(hr)) return;
        if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
        throw PackError(std::string(m_jpeg ? "cannot read the JPEG picture: " : "cannot read the picture: ") +
                        HresultText(hr));
    }

private:
    bool m_jpeg;
};

// Copies `source` (any pixel format) into an RGB picture, in bands of rows
// so the 32-bit copy never holds more than a band.
RgbImage CopyRgb(IWICImagingFactory* factory, IWICBitmapSource* source, UINT width, UINT height, const Reader& r) {
    Com<IWICFormatConverter> converter;
    r.Check(factory->CreateFormatConverter(&converter));
    r.Check(converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                  WICBitmapPaletteTypeCustom));
    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    const UINT band = 256;
    const UINT stride = width * 4;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(stride) * std::min(band, height));
    for (UINT y = 0; y < height; y += band) {
        const UINT rows = std::min(band, height - y);
        const WICRect rect = {0, static_cast<INT>(y), static_cast<INT>(width), static_cast<INT>(rows)};
        r.Check(converter->CopyPixels(&rect, stride, static_cast<UINT>(stride * rows), bgra.data()));
        const std::size_t count = static_cast<std::size_t>(width) * rows;
        for (std::size_t i = 0; i < count; ++i) std::swap(bgra[4 * i], bgra[4 * i + 2]);  // to RGBA
        RgbaOnWhite(bgra.data(), count, &image.pixels[static_cast<std::size_t>(y) * width * 3]);
    }
    return image;
}

void RefuseTooLarge(std::uint64_t width, std::uint64_t height) {
    if (width * height > kMaxInputPixels) throw PackError("picture is too large to read");
}

}  // namespace

RgbImage DecodePicture(const Bytes& file, int maxWidth, int maxHeight) {
    if (file.size() > 0xFFFFFFFFu) throw PackError("picture file is too large");
    const bool jpeg = file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
    const Reader r(jpeg);
    ComScope com;
    Com<IWICImagingFactory> factory;
    r.Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                             reinterpret_cast<void**>(&factory)));
    Com<IWICStream> stream;
    r.Check(factory->CreateStream(&stream));
    r.Check(stream->InitializeFromMemory(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size())));
    Com<IWICBitmapDecoder> decoder;
    const HRESULT opened =
        factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    if (opened == WINCODEC_ERR_COMPONENTNOTFOUND && !jpeg) {
        throw PackError("not a picture this tool reads (JPEG, PNG, BMP or GIF)");
    }
    r.Check(opened);
    Com<IWICBitmapFrameDecode> frame;
    r.Check(decoder->GetFrame(0, &frame));
    UINT storedW = 0, storedH = 0;
    r.Check(frame->GetSize(&storedW, &storedH));
    if (storedW == 0 || storedH == 0 || storedW > INT_MAX || storedH > INT_MAX) r.Check(WINCODEC_ERR_BADIMAGE);

    const int orientation = jpeg ? JpegExifOrientation(file) : 1;
    const bool swap = OrientationSwapsSides(orientation);
    const int w = static_cast<int>(storedW), h = static_cast<int>(storedH);
    const Size target = swap ? FitSize(h, w, maxWidth, maxHeight) : FitSize(w, h, maxWidth, maxHeight);
    const Size storedTarget = swap ? Size{target.height, target.width} : target;

    RgbImage stored;
    const int eighths = jpeg ? ReducedScaleEighths(w, h, storedTarget) : 8;
    if (eighths == 8) {
        RefuseTooLarge(storedW, storedH);
        stored = CopyRgb(factory.get(), frame.get(), storedW, storedH, r);
    } else {
        UINT scaledW = static_cast<UINT>((static_cast<std::uint64_t>(w) * eighths + 7) / 8);
        UINT scaledH = static_cast<UINT>((static_cast<std::uint64_t>(h) * eighths + 7) / 8);
        Com<IWICBitmapSourceTransform> transform;
        UINT closeW = scaledW, closeH = scaledH;
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        const bool native =
            SUCCEEDED(frame->QueryInterface(kIidSourceTransform, reinterpret_cast<void**>(&transform))) &&
            SUCCEEDED(transform->GetClosestSize(&closeW, &closeH)) && closeW >= static_cast<UINT>(storedTarget.width) &&
            closeH >= static_cast<UINT>(storedTarget.height) && closeW < storedW &&
            SUCCEEDED(transform->GetClosestPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
        if (native) {
            // The decoder scales while it decodes: only the small picture is ever made.
            RefuseTooLarge(closeW, closeH);
            const UINT stride = (closeW * 3 + 3) & ~3u;
            std::vector<std::uint8_t> bgr(static_cast<std::size_t>(stride) * closeH);
            r.Check(transform->CopyPixels(nullptr, closeW, closeH, &format, WICBitmapTransformRotate0, stride,
                                          static_cast<UINT>(bgr.size()), bgr.data()));
            stored.width = static_cast<int>(closeW);
            stored.height = static_cast<int>(closeH);
            stored.pixels.resize(static_cast<std::size_t>(closeW) * closeH * 3);
            for (UINT y = 0; y < closeH; ++y) {
                for (UINT x = 0; x < closeW; ++x) {
                    const std::uint8_t* p = &bgr[static_cast<std::size_t>(y) * stride + 3 * x];
                    std::uint8_t* o = &stored.pixels[(static_cast<std::size_t>(y) * closeW + x) * 3];
                    o[0] = p[2];
                    o[1] = p[1];
                    o[2] = p[0];
                }
            }
        } else {
            RefuseTooLarge(scaledW, scaledH);
            Com<IWICBitmapScaler> scaler;
            r.Check(factory->CreateBitmapScaler(&scaler));
            r.Check(scaler->Initialize(frame.get(), scaledW, scaledH, WICBitmapInterpolationModeFant));
            stored = CopyRgb(factory.get(), scaler.get(), scaledW, scaledH, r);
        }
    }
    RgbImage upright = Orient(std::move(stored), orientation);
    return ResizeTo(upright, target.width, target.height);
}

RgbImage ReadPicture(const std::string& path, int maxWidth, int maxHeight) {
    return DecodePicture(ReadFileBytes(path), maxWidth, maxHeight);
}

}  // namespace puzzlepack

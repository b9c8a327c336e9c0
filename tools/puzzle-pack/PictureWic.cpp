// Pictures on Windows, through the Windows Imaging Component: BMP, PNG, GIF
// (first frame), JPEG, TIFF and whatever codecs the system adds. A picture
// larger than the output is made smaller as it is read: a JPEG by its
// decoder where that offers the scale-while-decoding interface (at the eighth
// libjpeg would use, then resampled as on Linux), otherwise by area
// averaging the rows as they come, so only the output is held here. (Wine's
// IWICBitmapScaler picks the nearest pixel, whatever mode is asked for.)
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "PackPlatform.h"
#include "win32/Com.h"
#include "win32/WicSourceTransform.h"

namespace puzzlepack {

namespace {

using savers::ComRef;
using savers::ComScope;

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

// Hands `source` (any pixel format) to `row` as RGB rows on white, top
// first, in bands so the 32-bit copy never holds more than a band.
template <typename RowSink>
void ReadRows(IWICImagingFactory* factory, IWICBitmapSource* source, UINT width, UINT height, const Reader& r,
              RowSink row) {
    ComRef<IWICFormatConverter> converter;
    r.Check(factory->CreateFormatConverter(converter.Put()));
    r.Check(converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                  WICBitmapPaletteTypeCustom));
    const UINT band = std::max(1u, std::min(height, (4u << 20) / (width * 4 + 1)));
    const UINT stride = width * 4;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(stride) * band);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (UINT y = 0; y < height; y += band) {
        const UINT rows = std::min(band, height - y);
        const WICRect rect = {0, static_cast<INT>(y), static_cast<INT>(width), static_cast<INT>(rows)};
        r.Check(converter->CopyPixels(&rect, stride, static_cast<UINT>(stride * rows), bgra.data()));
        for (UINT k = 0; k < rows; ++k) {
            std::uint8_t* p = &bgra[static_cast<std::size_t>(k) * stride];
            for (UINT x = 0; x < width; ++x) std::swap(p[4 * x], p[4 * x + 2]);  // to RGBA
            RgbaOnWhite(p, width, rgb.data());
            row(rgb.data());
        }
    }
}

void RefuseTooLarge(std::uint64_t width, std::uint64_t height) {
    if (width * height > kMaxInputPixels) throw PackError("picture is too large to read");
}

// A JPEG decoder that scales while it decodes (IWicSourceTransform)
// makes only the smallest eighth that still covers the target. False when
// the decoder cannot, or not to that size.
bool DecodeReduced(IWICBitmapFrameDecode* frame, int w, int h, Size target, const Reader& r, RgbImage& out) {
    const int eighths = ReducedScaleEighths(w, h, target);
    UINT closeW = static_cast<UINT>((static_cast<std::uint64_t>(w) * eighths + 7) / 8);
    UINT closeH = static_cast<UINT>((static_cast<std::uint64_t>(h) * eighths + 7) / 8);
    ComRef<savers::IWicSourceTransform> transform;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (eighths == 8 || FAILED(frame->QueryInterface(savers::IID_WicSourceTransform, transform.PutVoid())) ||
        FAILED(transform->GetClosestSize(&closeW, &closeH)) || closeW < static_cast<UINT>(target.width) ||
        closeH < static_cast<UINT>(target.height) || closeW >= static_cast<UINT>(w) ||
        FAILED(transform->GetClosestPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        return false;
    }
    const UINT stride = (closeW * 3 + 3) & ~3u;
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(stride) * closeH);
    r.Check(transform->CopyPixels(nullptr, closeW, closeH, &format, WICBitmapTransformRotate0, stride,
                                  static_cast<UINT>(bgr.size()), bgr.data()));
    RgbImage image;
    image.width = static_cast<int>(closeW);
    image.height = static_cast<int>(closeH);
    image.pixels.resize(static_cast<std::size_t>(closeW) * closeH * 3);
    for (UINT y = 0; y < closeH; ++y) {
        for (UINT x = 0; x < closeW; ++x) {
            const std::uint8_t* p = &bgr[static_cast<std::size_t>(y) * stride + 3 * x];
            std::uint8_t* o = &image.pixels[(static_cast<std::size_t>(y) * closeW + x) * 3];
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
        }
    }
    out = std::move(image);
    return true;
}

}  // namespace

RgbImage DecodePicture(const Bytes& file, int maxWidth, int maxHeight) {
    if (file.size() > 0xFFFFFFFFu) throw PackError("picture file is too large");
    const bool jpeg = file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
    const Reader r(jpeg);
    ComScope com(COINIT_MULTITHREADED);  // a caller that already chose another apartment keeps it
    ComRef<IWICImagingFactory> factory;
    r.Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                             factory.PutVoid()));
    ComRef<IWICStream> stream;
    r.Check(factory->CreateStream(stream.Put()));
    r.Check(stream->InitializeFromMemory(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size())));
    ComRef<IWICBitmapDecoder> decoder;
    const HRESULT opened =
        factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put());
    if (opened == WINCODEC_ERR_COMPONENTNOTFOUND && !jpeg) {
        throw PackError("not a picture this tool reads (JPEG, PNG, BMP or GIF)");
    }
    r.Check(opened);
    ComRef<IWICBitmapFrameDecode> frame;
    r.Check(decoder->GetFrame(0, frame.Put()));
    UINT storedW = 0, storedH = 0;
    r.Check(frame->GetSize(&storedW, &storedH));
    if (storedW == 0 || storedH == 0 || storedW > INT_MAX || storedH > INT_MAX) r.Check(WINCODEC_ERR_BADIMAGE);

    const int orientation = jpeg ? JpegExifOrientation(file) : 1;
    const bool swap = OrientationSwapsSides(orientation);
    const int w = static_cast<int>(storedW), h = static_cast<int>(storedH);
    const Size target = swap ? FitSize(h, w, maxWidth, maxHeight) : FitSize(w, h, maxWidth, maxHeight);
    const Size storedTarget = swap ? Size{target.height, target.width} : target;

    // The same pictures are too large as on Linux: there, a JPEG is decoded
    // at the eighth that covers the target, anything else whole.
    const std::uint64_t eighths = jpeg ? static_cast<std::uint64_t>(ReducedScaleEighths(w, h, storedTarget)) : 8;
    RefuseTooLarge((storedW * eighths + 7) / 8, (storedH * eighths + 7) / 8);

    RgbImage stored;
    if (storedTarget.width == w && storedTarget.height == h) {
        stored.width = w;
        stored.height = h;
        stored.pixels.reserve(static_cast<std::size_t>(w) * h * 3);
        ReadRows(factory.Get(), frame.Get(), storedW, storedH, r,
                 [&](const std::uint8_t* row) { stored.pixels.insert(stored.pixels.end(), row, row + 3 * w); });
    } else if (!(jpeg && DecodeReduced(frame.Get(), w, h, storedTarget, r, stored))) {
        // Reduced while read, row by row: only the output is ever held here.
        AreaReducer reducer(w, h, storedTarget.width, storedTarget.height);
        ReadRows(factory.Get(), frame.Get(), storedW, storedH, r,
                 [&](const std::uint8_t* row) { reducer.AddRow(row); });
        stored = reducer.Take();
    }
    RgbImage upright = Orient(std::move(stored), orientation);
    return ResizeTo(upright, target.width, target.height);
}

RgbImage ReadPicture(const std::string& path, int maxWidth, int maxHeight) {
    return DecodePicture(ReadFileBytes(path), maxWidth, maxHeight);
}

}  // namespace puzzlepack

// Pictures on Windows: JPEG through libjpeg-turbo as on Linux
// (JpegReader.cpp: it decodes a huge photo at a reduced scale, where the
// system's JPEG codec may decode it whole first), everything else through
// the Windows Imaging Component: BMP, PNG, GIF (first frame), TIFF and
// whatever codecs the system adds. A picture larger than the output is
// made smaller by area averaging the rows as they come, so only the output
// is held here. (Wine's IWICBitmapScaler picks the nearest pixel, whatever
// mode is asked for.)
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "PackPlatform.h"
#include "win32/Com.h"

namespace puzzlepack {

namespace {

using savers::ComRef;
using savers::ComScope;

std::string HresultText(HRESULT hr) {
    char text[32];
    std::snprintf(text, sizeof text, "error 0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

void Check(HRESULT hr) {
    if (SUCCEEDED(hr)) return;
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    throw PackError("cannot read the picture: " + HresultText(hr));
}

// Hands `source` (any pixel format) to `row` as RGB rows on white, top
// first, in bands so the 32-bit copy never holds more than a band.
template <typename RowSink>
void ReadRows(IWICImagingFactory* factory, IWICBitmapSource* source, UINT width, UINT height, RowSink row) {
    ComRef<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.Put()));
    Check(converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom));
    const UINT band = std::max(1u, std::min(height, (4u << 20) / (width * 4 + 1)));
    const UINT stride = width * 4;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(stride) * band);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (UINT y = 0; y < height; y += band) {
        const UINT rows = std::min(band, height - y);
        const WICRect rect = {0, static_cast<INT>(y), static_cast<INT>(width), static_cast<INT>(rows)};
        Check(converter->CopyPixels(&rect, stride, static_cast<UINT>(stride * rows), bgra.data()));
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

// The first frame of a picture the system's codecs read, with its size.
struct WicFrame {
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;

    explicit WicFrame(const Bytes& file) {
        if (file.size() > 0xFFFFFFFFu) throw PackError("picture file is too large");
        Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                               factory.PutVoid()));
        Check(factory->CreateStream(stream.Put()));
        Check(stream->InitializeFromMemory(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size())));
        const HRESULT opened =
            factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put());
        if (opened == WINCODEC_ERR_COMPONENTNOTFOUND) {
            throw PackError("not a picture this tool reads (" + PictureFormatNames() + ")");
        }
        Check(opened);
        Check(decoder->GetFrame(0, frame.Put()));
        Check(frame->GetSize(&width, &height));
        if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) Check(WINCODEC_ERR_BADIMAGE);
    }
};

}  // namespace

// The codecs every Windows has; others the system adds are read as well.
const std::vector<PictureFormat>& PictureFormats() {
    static const std::vector<PictureFormat> formats = {
        {"JPEG", "*.jpg;*.jpeg;*.jpe;*.jfif"},
        {"PNG", "*.png"},
        {"BMP", "*.bmp;*.dib"},
        {"GIF", "*.gif"},
        {"TIFF", "*.tif;*.tiff"},
    };
    return formats;
}

RgbImage DecodePicture(const Bytes& file, int maxWidth, int maxHeight) {
    if (IsJpeg(file)) return DecodeJpeg(file, maxWidth, maxHeight);
    ComScope com;
    const WicFrame picture(file);
    const int w = static_cast<int>(picture.width), h = static_cast<int>(picture.height);
    const Size target = FitSize(w, h, maxWidth, maxHeight);
    // The same pictures are too large as on Linux, where they are decoded whole.
    RefuseTooLarge(picture.width, picture.height);

    RgbImage image;
    if (target.width == w && target.height == h) {
        image.width = w;
        image.height = h;
        image.pixels.reserve(static_cast<std::size_t>(w) * h * 3);
        ReadRows(picture.factory.Get(), picture.frame.Get(), picture.width, picture.height,
                 [&](const std::uint8_t* row) { image.pixels.insert(image.pixels.end(), row, row + 3 * w); });
        return image;
    }
    // Reduced while read, row by row: only the output is ever held here.
    AreaReducer reducer(w, h, target.width, target.height);
    ReadRows(picture.factory.Get(), picture.frame.Get(), picture.width, picture.height,
             [&](const std::uint8_t* row) { reducer.AddRow(row); });
    return reducer.Take();
}

Size PictureDimensions(const Bytes& file) {
    if (IsJpeg(file)) return JpegDimensions(file);
    ComScope com;
    const WicFrame picture(file);
    return {static_cast<int>(picture.width), static_cast<int>(picture.height)};
}

RgbImage ReadPicture(const std::string& path, int maxWidth, int maxHeight) {
    return DecodePicture(ReadFileBytes(path), maxWidth, maxHeight);
}

}  // namespace puzzlepack

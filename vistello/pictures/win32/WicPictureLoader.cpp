#include "WicPictureLoader.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <new>
#include <utility>
#include <vector>

#include "FileHandleStream.h"
#include "FileHeaderSize.h"
#include "JpegFileDecode.h"
#include "PictureHeader.h"
#include "PictureUpright.h"
#include "PictureResample.h"
#include "WicFrameDecode.h"
#include "WicMetadataReader.h"
#include "picture/ExifOrientation.h"
#include "win32/Com.h"
#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace vistello {

namespace {

using savers::ComRef;

// The largest buffer of source rows decoded at once.
constexpr std::size_t kBandBytes = 4u << 20;
// Sizes a file may claim: a damaged or hostile header must not make the
// loader allocate gigabytes.
constexpr TPictureLimits kSourceLimits{1u << 20, 256ull << 20};
// The resampler keeps the horizontally scaled source rows (6 bytes a pixel).
constexpr std::size_t kMaxMiddleBytes = 512u << 20;

bool ReaderAccepts(TPictureReader reader, const GUID& container) {
    if (reader == TPictureReader::Tiff) return IsEqualGUID(container, GUID_ContainerFormatTiff);
    return IsEqualGUID(container, GUID_ContainerFormatBmp) || IsEqualGUID(container, GUID_ContainerFormatGif) ||
           IsEqualGUID(container, GUID_ContainerFormatJpeg);
}

// Lays straight-alpha BGRA pixels over the background colour.
void Flatten(BYTE* row, UINT width, TColor background) {
    const unsigned bg[3] = {(background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF};
    for (UINT x = 0; x < width; ++x, row += 4) {
        const unsigned a = row[3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) row[c] = static_cast<BYTE>((row[c] * a + bg[c] * (255 - a) + 127) / 255);
        row[3] = 255;
    }
}

// Whether every pixel (0x00RRGGBB) is the background colour (0x00BBGGRR),
// give or take the rounding of the scaling.
bool ShowsOnlyTheBackground(const TPictureBitmap& bitmap, TColor background) {
    const int bg[3] = {static_cast<int>(background & 0xFF), static_cast<int>((background >> 8) & 0xFF),
                       static_cast<int>((background >> 16) & 0xFF)};
    for (std::uint32_t p : bitmap.Pixels) {
        const int rgb[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                            static_cast<int>(p & 0xFF)};
        for (int c = 0; c < 3; ++c)
            if (std::abs(rgb[c] - bg[c]) > 2) return false;
    }
    return !bitmap.Pixels.empty();
}

// A grey far from the background: light on a dark one, dark on a light one.
TColor BackdropFor(TColor background) {
    const unsigned r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
    return (r * 299 + g * 587 + b * 114) / 1000 < 128 ? 0xC0C0C0 : 0x404040;
}

int BytesPerPixel(const WICPixelFormatGUID& format, bool& alpha) {
    alpha = false;
    if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return 3;
    if (IsEqualGUID(format, GUID_WICPixelFormat32bppBGR)) return 4;
    if (IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
        alpha = true;
        return 4;
    }
    return 0;
}

// Decodes at a smaller size when the decoder can: the smallest of 1/8, 1/4,
// 1/2 that still covers the target. False when it cannot (nothing decoded).
bool DecodeScaled(IWICBitmapFrameDecode* frame, UINT w0, UINT h0, TPictureSize target, TColor background,
                  TPictureBitmap& bitmap, TPictureSize& decoded, bool& failed) {
    failed = false;
    ComRef<IWicSourceTransform> transform;
    if (FAILED(frame->QueryInterface(IID_WicSourceTransform, transform.PutVoid())) || !transform.Get()) return false;
    const UINT tw = static_cast<UINT>(target.Width), th = static_cast<UINT>(target.Height);
    for (UINT d : {8u, 4u, 2u}) {
        UINT w = (w0 + d - 1) / d, h = (h0 + d - 1) / d;
        if (w < tw || h < th) continue;
        if (FAILED(transform->GetClosestSize(&w, &h))) return false;
        if (w < tw || h < th || w >= w0 || h >= h0) continue;
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        if (FAILED(transform->GetClosestPixelFormat(&format))) return false;
        bool alpha = false;
        const int bpp = BytesPerPixel(format, alpha);
        if (bpp == 0) return false;
        const std::size_t stride = (static_cast<std::size_t>(w) * bpp + 3) & ~std::size_t{3};
        if (stride * h > UINT_MAX) return false;
        std::vector<BYTE> buffer(stride * h);
        if (FAILED(transform->CopyPixels(nullptr, w, h, &format, WICBitmapTransformRotate0, static_cast<UINT>(stride),
                                         static_cast<UINT>(buffer.size()), buffer.data()))) {
            failed = true;  // the file itself is damaged
            return true;
        }
        if (alpha)
            for (UINT y = 0; y < h; ++y) Flatten(&buffer[y * stride], w, background);
        bitmap = ResamplePicture(buffer.data(), static_cast<int>(w), static_cast<int>(h), static_cast<int>(stride), bpp,
                                 target.Width, target.Height);
        decoded = {static_cast<int>(w), static_cast<int>(h)};
        return true;
    }
    return false;
}

// Decodes the whole frame band by band, feeding the resampler.
bool DecodeFull(IWICBitmapFrameDecode* frame, UINT w0, UINT h0, TPictureSize target, TColor background,
                TPictureBitmap& bitmap) {
    WICPixelFormatGUID format;
    if (FAILED(frame->GetPixelFormat(&format))) return false;
    bool alpha = false;
    int bpp = BytesPerPixel(format, alpha);
    ComRef<IWICBitmapSource> converted;
    IWICBitmapSource* source = frame;
    if (bpp == 0 || alpha) {
        if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, converted.Put()))) return false;
        source = converted.Get();
        bpp = 4;
        alpha = true;
    }
    const std::size_t stride = (static_cast<std::size_t>(w0) * bpp + 3) & ~std::size_t{3};
    if (stride > UINT_MAX) return false;
    const UINT band = static_cast<UINT>(std::clamp<std::size_t>(kBandBytes / stride, 1, h0));
    std::vector<BYTE> buffer(stride * band);
    TPictureResampler resampler(static_cast<int>(w0), static_cast<int>(h0), target.Width, target.Height);
    for (UINT y = 0; y < h0; y += band) {
        const UINT rows = std::min(band, h0 - y);
        const WICRect rect{0, static_cast<INT>(y), static_cast<INT>(w0), static_cast<INT>(rows)};
        if (FAILED(
                source->CopyPixels(&rect, static_cast<UINT>(stride), static_cast<UINT>(stride * rows), buffer.data())))
            return false;
        if (alpha)
            for (UINT r = 0; r < rows; ++r) Flatten(&buffer[r * stride], w0, background);
        resampler.AddRows(buffer.data(), static_cast<int>(stride), static_cast<int>(rows), bpp);
    }
    bitmap = resampler.Finish();
    return true;
}

// The EXIF orientation tag of a TIFF frame through the frame's metadata
// query reader: the value, or 0 when there is none to be had.
int QueryTiffOrientation(IWICBitmapFrameDecode* frame) {
    ComRef<IWICMetadataQueryReader> metadata;
    if (FAILED(frame->GetMetadataQueryReader(metadata.Put())) || !metadata.Get()) return 0;
    PROPVARIANT value;
    PropVariantInit(&value);
    int orientation = 0;
    if (SUCCEEDED(metadata->GetMetadataByName(L"/ifd/{ushort=274}", &value))) {
        if (value.vt == VT_UI2)
            orientation = value.uiVal;
        else if (value.vt == VT_UI4 && value.ulVal <= 0xFFFF)
            orientation = static_cast<int>(value.ulVal);
    }
    PropVariantClear(&value);
    return orientation;
}

// The tag of a JPEG file by the shared reader (base/picture), so the
// slideshow turns a photo as puzzle-pack does whatever the imaging
// component would pick. It reads the file's head once, and only the
// segment headers and the EXIF segment of it.
int FileExifOrientation(HANDLE file) {
    return savers::JpegExifOrientation([file](std::uint64_t offset, std::uint8_t* into, std::size_t size) {
        return savers::ReadFileAt(file, offset, into, size);
    });
}

// An orientation tag as the turn to apply: 1 (as stored) when it is missing
// (0), unreadable or not one of 1..8.
int Upright(int orientation) { return IsKnownOrientation(orientation) ? orientation : savers::kTopLeft; }

struct Sized {
    TPictureSize natural;       // upright
    TPictureSize storedTarget;  // the display size, in the stored orientation
    bool fits = false;          // the display size is not above MaxPixels
};

// How the frame is to be turned upright: 1 (as stored) when the tag is
// missing, unreadable or not one of 1..8.
int ReadOrientation(IWICBitmapFrameDecode* frame, const GUID& container, HANDLE file) {
    int orientation = 0;
    if (IsEqualGUID(container, GUID_ContainerFormatJpeg))
        orientation = FileExifOrientation(file);
    else if (IsEqualGUID(container, GUID_ContainerFormatTiff))
        orientation = QueryTiffOrientation(frame);
    return Upright(orientation);
}

// Sized upright; decoded as stored, at the display size turned back, then
// turned: the turn only moves the pixels of the small picture.
Sized SizeFor(TPictureSize stored, int orientation, const TPictureSizing& sizing) {
    Sized sized;
    sized.natural = UprightSize(stored, orientation);
    const TPictureSize target = sizing.DisplaySize(sized.natural);
    sized.fits = static_cast<long long>(target.Width) * target.Height <= TWicPictureLoader::MaxPixels;
    sized.storedTarget = UprightSize(target, orientation);
    return sized;
}

}  // namespace

bool DecodeWicFrame(IWICBitmapFrameDecode* frame, TPictureSize natural, TPictureSize target, TColor background,
                    TPictureBitmap& bitmap, TPictureSize& decoded) {
    const UINT w0 = static_cast<UINT>(natural.Width), h0 = static_cast<UINT>(natural.Height);
    decoded = natural;
    if (target.Width > 0 && target.Height > 0 && target.Width < natural.Width && target.Height < natural.Height) {
        bool failed = false;
        if (DecodeScaled(frame, w0, h0, target, background, bitmap, decoded, failed)) return !failed;
    }
    if (static_cast<std::size_t>(target.Width) * h0 * 6 > kMaxMiddleBytes) return false;
    return DecodeFull(frame, w0, h0, target, background, bitmap);
}

TWicPictureLoader::TWicPictureLoader(TColor background, bool anyType, TCaptionNeeds needs)
    : background_(background), any_type_(anyType), needs_(needs) {
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory_.PutVoid())))
        factory_.Reset();
}

TWicPictureLoader::~TWicPictureLoader() = default;

bool TWicPictureLoader::Load(const std::string& path, TPictureReader reader, const TPictureSizing& sizing,
                             TLoadedPicture& out) {
    last_decode_size_ = {};
    last_orientation_ = savers::kTopLeft;
    if (!factory_) return false;
    // Names are UTF-8 and may pass 260 characters. The file is opened once:
    // the header, the EXIF tag, libjpeg and the imaging component all read
    // through this one handle.
    const std::wstring wide = savers::LongPath(path);
    if (wide.empty()) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const savers::KernelHandle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    return LoadFile(file.Get(), reader, sizing, out);
}

bool TWicPictureLoader::LoadFile(HANDLE file, TPictureReader reader, const TPictureSizing& sizing,
                                 TLoadedPicture& out) {
    last_decode_size_ = {};
    last_orientation_ = savers::kTopLeft;
    if (!factory_) return false;
    try {
        // A header that declares more pixels than this loader takes is
        // refused before any decoder sees the file (some decode whole frames
        // as soon as they are asked for them).
        const std::optional<TPictureSize> declared = DeclaredFileSize(file);
        if (declared && !kSourceLimits.Accepts(static_cast<std::uint64_t>(declared->Width),
                                               static_cast<std::uint64_t>(declared->Height))) {
            out.TooLarge = true;
            return false;
        }

        // JPEG photos go to libjpeg, which decodes them at a fraction of
        // their size, before the imaging component has seen them (Wine's
        // decodes the whole frame as soon as the file is opened). Whatever
        // libjpeg cannot take is left to the imaging component.
        if (declared && FileStartsLikeJpeg(file) && (any_type_ || ReaderAccepts(reader, GUID_ContainerFormatJpeg))) {
            const int orientation = Upright(FileExifOrientation(file));
            const Sized sized = SizeFor(*declared, orientation, sizing);
            if (!sized.fits) return false;
            TPictureBitmap bitmap;
            TPictureSize decoded;
            if (DecodeJpegFile(file, *declared, sized.storedTarget, bitmap, decoded)) {
                ReadFacts(file, nullptr, GUID_ContainerFormatJpeg, out);
                return Finish(std::move(bitmap), decoded, sized.natural, orientation, out);
            }
        }

        const ComRef<IStream> stream = StreamOnFileHandle(file);
        ComRef<IWICBitmapDecoder> decoder;
        if (!stream || FAILED(factory_->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                                decoder.Put())))
            return false;
        GUID container;
        if (FAILED(decoder->GetContainerFormat(&container)) || (!any_type_ && !ReaderAccepts(reader, container)))
            return false;
        ComRef<IWICBitmapFrameDecode> frame;
        if (FAILED(decoder->GetFrame(0, frame.Put()))) return false;
        UINT w0 = 0, h0 = 0;
        if (FAILED(frame->GetSize(&w0, &h0)) || w0 == 0 || h0 == 0) return false;
        if (!kSourceLimits.Accepts(w0, h0)) {
            out.TooLarge = true;
            return false;
        }

        const int orientation = ReadOrientation(frame.Get(), container, file);
        const TPictureSize stored{static_cast<int>(w0), static_cast<int>(h0)};
        const Sized sized = SizeFor(stored, orientation, sizing);
        if (!sized.fits) return false;
        TPictureBitmap bitmap;
        TPictureSize decoded;
        if (!DecodeWicFrame(frame.Get(), stored, sized.storedTarget, background_, bitmap, decoded)) return false;
        if (ShowsOnlyTheBackground(bitmap, background_)) {
            // An overlay made for another backdrop (dark strokes on nothing,
            // shown on a dark background) would leave the screen empty: it
            // lies on a backdrop it shows on instead.
            TPictureBitmap again;
            TPictureSize decodedAgain;
            if (DecodeWicFrame(frame.Get(), stored, sized.storedTarget, BackdropFor(background_), again,
                               decodedAgain)) {
                bitmap = std::move(again);
                decoded = decodedAgain;
            }
        }
        ReadFacts(file, frame.Get(), container, out);
        return Finish(std::move(bitmap), decoded, sized.natural, orientation, out);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void TWicPictureLoader::ReadFacts(HANDLE file, IWICBitmapFrameDecode* frame, const GUID& container,
                                  TLoadedPicture& out) {
    out.Facts = {};
    if (!needs_.Metadata()) return;
    savers::TPictureMetadata metadata;
    // A JPEG's head is read by the shared reader, whichever decoder took
    // the pixels; other types through their frame's query reader.
    if (IsEqualGUID(container, GUID_ContainerFormatJpeg))
        ReadJpegFileMetadata(file, metadata);
    else
        ReadFrameMetadata(frame, metadata);
    out.Facts = CaptionFactsFrom(needs_, metadata, needs_.Date ? FileWrittenDate(file) : std::nullopt, UserLongDate);
}

bool TWicPictureLoader::Finish(TPictureBitmap bitmap, TPictureSize decoded, TPictureSize natural, int orientation,
                               TLoadedPicture& out) {
    out.Natural = natural;
    out.Bitmap = TurnUpright(std::move(bitmap), orientation);
    last_orientation_ = orientation;
    last_decode_size_ = decoded;
    return true;
}

}  // namespace vistello

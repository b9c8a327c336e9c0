// The slideshow's picture reader on Windows: the Windows Imaging Component
// decodes ".BMP", ".GIF" (first frame, as a still picture), ".JPG" and ".TIF"
// (LZW-compressed ones included) and the picture comes out already scaled to
// its display size by TPictureResampler (area averaging / linear
// interpolation). JPEG files go to libjpeg-turbo first (JpegFileDecode.h),
// and where a decoder can scale while decoding, the picture is decoded at the
// smallest native size that is still at least the display size.
//
// JPEG and TIFF pictures are turned upright by their EXIF orientation tag
// before they are sized: a JPEG's tag as the shared reader finds it
// (base/picture/ExifOrientation.h), a TIFF's through the imaging component.
//
// Transparent pixels (GIF) are laid over the background colour, so the
// picture looks as it would drawn over the saver's background.
//
// With caption details to tell, a loaded picture comes with their facts:
// its metadata read with it (WicMetadataReader.h), on the loader's thread.
#pragma once
#include <windows.h>

#include "PictureLoading.h"
#include "win32/Com.h"

struct IWICImagingFactory;
struct IWICBitmapFrameDecode;

namespace vistello {

class TWicPictureLoader : public TPictureLoader {
public:
    // background: 0x00BBGGRR (the settings' BackgroundColor). anyType: every
    // format an installed decoder reads is taken, whatever the file's
    // extension ("All picture types"); otherwise the reader decides.
    // needs: what the caption's details must know of each picture.
    explicit TWicPictureLoader(TColor background = 0, bool anyType = false, TCaptionNeeds needs = {});
    ~TWicPictureLoader() override;
    TWicPictureLoader(const TWicPictureLoader&) = delete;
    TWicPictureLoader& operator=(const TWicPictureLoader&) = delete;

    bool Load(const std::string& path, TPictureReader reader, const TPictureSizing& sizing,
              TLoadedPicture& out) override;
    // The same from a file already open for reading (read from its start);
    // Load opens the file once and reads it only through this.
    bool LoadFile(HANDLE file, TPictureReader reader, const TPictureSizing& sizing, TLoadedPicture& out);

    // The size the last successful load decoded at before the final scaling:
    // smaller than the natural size when the decoder scaled while decoding.
    TPictureSize LastDecodeSize() const { return last_decode_size_; }
    // The EXIF orientation the last successful load turned its picture by.
    int LastOrientation() const { return last_orientation_; }

    // Display sizes above this many pixels are refused (the load fails), as
    // are files claiming more than 256 megapixels or a side above 2^20.
    static constexpr long long MaxPixels = 64LL * 1024 * 1024;

private:
    bool Finish(TPictureBitmap bitmap, TPictureSize decoded, TPictureSize natural, int orientation,
                TLoadedPicture& out);
    // The caption's facts of a loaded picture; `frame` is its imaging
    // component frame, or nullptr when libjpeg decoded it.
    void ReadFacts(HANDLE file, IWICBitmapFrameDecode* frame, const GUID& container, TLoadedPicture& out);

    // Loads run on the worker, which pumps no messages: the multithreaded apartment.
    savers::ComScope com_{COINIT_MULTITHREADED};
    savers::ComRef<IWICImagingFactory> factory_;
    TColor background_;
    bool any_type_ = false;
    TCaptionNeeds needs_;
    TPictureSize last_decode_size_;
    int last_orientation_ = 1;
};

}  // namespace vistello

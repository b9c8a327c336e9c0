// A picture file's metadata on Windows, for the caption's details and the
// favourites: a JPEG's head through the shared reader (base/picture/
// JpegMetadata.h), which needs no decoder (the imaging component's JPEG
// decoder may decode the whole frame as soon as it is opened); every other
// type through the imaging component's metadata query reader, by the paths
// of its EXIF, GPS and XMP blocks and by the System.* policy names, so TIFF,
// PNG, HEIC, WebP and the rest give what their decoders expose.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RatingCache.h"
#include "picture/PictureMetadata.h"
#include "win32/Com.h"

struct IWICImagingFactory;
struct IWICBitmapFrameDecode;

namespace vistello {

// The file functions read an open file from its start, whatever its file
// pointer, so the loader reads a picture through the one handle it opened.

// Whether the file starts like a JPEG (FF D8 FF).
bool FileStartsLikeJpeg(HANDLE file);

// A JPEG file's metadata from its head: one read of its first 64 KiB, more
// only for segments beyond them. False when the file cannot be read or is no JPEG.
bool ReadJpegFileMetadata(HANDLE file, savers::TPictureMetadata& metadata);

// The metadata of a decoded frame through its query reader.
void ReadFrameMetadata(IWICBitmapFrameDecode* frame, savers::TPictureMetadata& metadata);

// The day the file was last written, in local time.
std::optional<savers::TCalendarDate> FileWrittenDate(HANDLE file);

// The date in the user's long date format (the user's default locale).
std::string UserLongDate(savers::TCalendarDate date);

// The owner's star rating of picture files, 0 to 5, for "Minimum Rating".
// Lives on one thread, which it joins to the multithreaded apartment. A
// JPEG is read by the shared reader alone: the imaging component is made
// only for the first file of another type.
class TPictureRatingReader {
public:
    TPictureRatingReader();
    ~TPictureRatingReader();
    TPictureRatingReader(const TPictureRatingReader&) = delete;
    TPictureRatingReader& operator=(const TPictureRatingReader&) = delete;

    // path: UTF-8. 0 for a file without a rating or that cannot be read.
    int Stars(const std::string& path);

private:
    IWICImagingFactory* Factory();  // null when it cannot be made

    savers::ComScope com_{COINIT_MULTITHREADED};
    savers::ComRef<IWICImagingFactory> factory_;
    bool factoryTried_ = false;
};

// "Minimum Rating": keeps the pictures rated at least `stars`. Its reader
// is made on the thread that makes the filter, which must be the one that
// calls it. With a cache, a file whose size and last-write time are as the
// cache has them is not opened; the ratings read go into the cache.
// The stamp is the one the directory search reported; without one (0, 0)
// the file's own is asked for.
std::function<bool(const std::string& path, TFileStamp stamp)> MinimumRatingFilter(
    int stars, std::shared_ptr<TRatingCache> cache = nullptr);

// The ratings kept between runs, "%LOCALAPPDATA%\Vistello\ratings.bin":
// read (an empty cache when the file is missing or damaged), and saved
// whole through the base's atomic writer (a failure only loses the cache).
std::shared_ptr<TRatingCache> LoadRatingCache();
void SaveRatingCache(const TRatingCache& cache);

}  // namespace vistello

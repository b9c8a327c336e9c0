// The EXIF orientation tag of a JPEG file, read from the file's first bytes:
// for systems whose imaging component gives no metadata for JPEG files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistello {

// How many bytes from the start of a file JpegExifOrientation needs at most
// to find an EXIF segment that follows a JFIF segment (each segment is at
// most 64 KiB).
constexpr std::size_t kExifSearchBytes = 2 * 65538 + 2;

// The value of the Orientation tag (274) in the first IFD of the first EXIF
// segment ("Exif\0\0" in APP1) of the JPEG data, which may be cut short. 0
// when the data has no such segment or tag before its first scan, or the
// segment is damaged or cut off. The value is not checked against 1..8.
int JpegExifOrientation(const std::uint8_t* data, std::size_t size);

}  // namespace vistello

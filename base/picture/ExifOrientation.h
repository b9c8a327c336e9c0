// The EXIF orientation tag of a JPEG file, read from the file's head.
//
// The rule, after the EXIF standard (CIPA DC-008, section 4.5.4 and 4.6):
// the EXIF attribute information is one APP1 segment whose body starts with
// "Exif\0\0", recorded before the image data; the Orientation tag (274) is a
// SHORT in its 0th IFD. So the first "Exif\0\0" APP1 segment in front of the
// first scan is the EXIF segment; any later one is not EXIF data as the
// standard defines it and is not read (other APP1 segments, such as XMP,
// are passed over). The TIFF header must say "II" or "MM" and 42.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace savers {

// The value of the Orientation tag in the EXIF segment of the JPEG data,
// which may be cut short. 0 when the data has no EXIF segment or no such tag
// before its first scan, or the segment is damaged or cut off. The value is
// not checked against 1..8 (IsKnownOrientation does that). A head cut
// shorter never finds a value the whole head does not.
int JpegExifOrientation(const std::uint8_t* data, std::size_t size);

// The same, reading the file through `read`: it copies up to `size` bytes
// at `offset` into `into` and returns how many it copied (fewer at the end
// of the file or on a failure). Only the segments' four-byte headers, the
// first six bytes of each APP1 segment and the whole EXIF segment (at most
// 64 KiB) are read, each once, in file order.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* into, std::size_t size)>;
int JpegExifOrientation(const ReadAt& read);

}  // namespace savers

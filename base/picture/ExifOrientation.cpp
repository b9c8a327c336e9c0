/*
 * Walks a JPEG's segments from the start until it meets the EXIF one, then looks for a single tag
 * in the first directory of the TIFF data inside. All input comes through the ReadAt callback, and
 * the memory overload just wraps its buffer in one. Every failure, from a short read to a wrong
 * type, ends in 0.
 */
#include "picture/ExifOrientation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "picture/TiffBlock.h"

namespace savers {
namespace {

constexpr unsigned kOrientationTag = 274;
constexpr unsigned kShortType = 3;

// Reads the TIFF structure inside an EXIF segment.
class TiffReader : private TiffBlock {
public:
    using TiffBlock::TiffBlock;

    int Orientation() {
        if (!Valid()) return 0;
        const std::size_t ifd = U32(4);
        // Testing the offset first keeps the subtraction from wrapping; the same pattern guards
        // each 12-byte entry below.
        if (ifd > size_ || size_ - ifd < 2) return 0;
        const std::size_t count = U16(ifd);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = ifd + 2 + 12 * i;
            if (entry > size_ || size_ - entry < 12) return 0;
            if (U16(entry) != kOrientationTag) continue;
            // The first entry with this tag decides, even if it is unusable; later duplicates are
            // not looked at.
            if (U16(entry + 2) != kShortType || U32(entry + 4) < 1) return 0;
            return static_cast<int>(U16(entry + 8));
        }
        return 0;
    }
};

}  // namespace

int JpegExifOrientation(const ReadAt& read) {
    std::uint8_t b[6];
    if (read(0, b, 2) != 2 || b[0] != 0xFF || b[1] != 0xD8) return 0;
    // From here on, at points to a marker's first byte at the top of each round.
    std::uint64_t at = 2;
    for (;;) {
        // A marker, after any fill bytes.
        if (read(at, b, 1) != 1 || b[0] != 0xFF) return 0;
        do {
            ++at;
            if (read(at, b, 1) != 1) return 0;
        } while (b[0] == 0xFF);
        const std::uint8_t marker = b[0];
        ++at;
        if (marker == 0xDA || marker == 0xD9 || marker == 0x00) return 0;    // scan, end or no marker
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (read(at, b, 2) != 2) return 0;
        const std::size_t length = static_cast<std::size_t>(b[0]) << 8 | b[1];
        if (length < 2) return 0;
        const std::size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && read(at + 2, b, 6) == 6 && std::memcmp(b, "Exif\0\0", 6) == 0) {
            // The EXIF segment: the only one read, whatever it holds.
            std::vector<std::uint8_t> tiff(bodySize - 6);
            // Skips two length bytes and the six-byte identifier.
            if (read(at + 8, tiff.data(), tiff.size()) != tiff.size()) return 0;  // cut off
            return TiffReader(tiff.data(), tiff.size()).Orientation();
        }
        // The length counts its own two bytes but not the marker: a length of 16 stored at offset
        // 4 puts the next marker at 20.
        at += length;
    }
}

int JpegExifOrientation(const std::uint8_t* data, std::size_t size) {
    if (!data) return 0;
    return JpegExifOrientation([data, size](std::uint64_t offset, std::uint8_t* into, std::size_t n) -> std::size_t {
        if (offset >= size) return 0;
        // A short count at the end of the buffer is how the walk learns that the data is cut off.
        const std::size_t copied = std::min<std::uint64_t>(n, size - offset);
        if (copied > 0) std::memcpy(into, data + offset, copied);
        return copied;
    });
}

}  // namespace savers

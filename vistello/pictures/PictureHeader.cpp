/*
 * Recognises a picture by its leading bytes and takes the size from fixed places in the header;
 * only JPEG needs a search, from segment to segment, for its frame header. Every read goes through
 * the caller's TFileReader at an absolute offset, so nothing is kept between calls, and a header
 * cut short gives nothing. UprightPictureSize builds on that size and swaps its sides where the
 * EXIF orientation asks for it.
 */
#include "PictureHeader.h"

#include <array>
#include <cstring>
#include <utility>

#include "picture/ExifOrientation.h"
#include "picture/PictureOrientation.h"

namespace vistello {

namespace {

// Fill bytes and markers without a length use up turns too, so a long run of 0xFF cannot keep the
// loop going.
constexpr int kMaxJpegSegments = 64;

std::uint32_t Big16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t Big32(const std::uint8_t* p) { return (Big16(p) << 16) | Big16(p + 2); }
std::uint32_t Little16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
// Signed, because a BMP height may be negative.
std::int32_t Little32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(Little16(p) | (Little16(p + 2) << 16));
}

bool ReadExactly(const TFileReader& read, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    return read(offset, into, size) == size;
}

std::optional<TPictureSize> Size(std::uint64_t width, std::uint64_t height) {
    // Sides beyond int are as good as infinite: kept just above any limit.
    constexpr std::uint64_t kCap = 0x7FFFFFFF;
    // Without the cap a PNG side of 0xFFFFFFFF would turn into -1.
    return TPictureSize{static_cast<int>(width > kCap ? kCap : width), static_cast<int>(height > kCap ? kCap : height)};
}

std::optional<TPictureSize> JpegSize(const TFileReader& read) {
    std::uint64_t offset = 2;
    for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
        std::array<std::uint8_t, 4> head{};
        if (!ReadExactly(read, offset, head.data(), 2)) return std::nullopt;
        if (head[0] != 0xFF) return std::nullopt;
        const std::uint8_t marker = head[1];
        if (marker == 0xFF) {  // fill byte
            ++offset;
            continue;
        }
        // Markers without a length: TEM, RSTn.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            offset += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data before any frame
        if (!ReadExactly(read, offset + 2, head.data() + 2, 2)) return std::nullopt;
        const std::uint32_t length = Big16(head.data() + 2);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie in the same range but are no frame headers (C4 holds Huffman tables).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            std::array<std::uint8_t, 5> sof{};  // precision, height, width
            // The length counts its own two bytes, so 7 is the least that covers the five read
            // here.
            if (length < 7 || !ReadExactly(read, offset + 4, sof.data(), sof.size())) return std::nullopt;
            return Size(Big16(sof.data() + 3), Big16(sof.data() + 1));
        }
        // Two marker bytes plus the length: a segment at offset 2 with length 16 is followed by
        // one at 20.
        offset += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TPictureSize> DeclaredPictureSize(const TFileReader& read) {
    std::array<std::uint8_t, 26> head{};
    const std::size_t got = read(0, head.data(), head.size());
    const std::uint8_t* h = head.data();
    if (got >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return JpegSize(read);
    // IHDR stands at 12, after the 8-byte signature and the chunk's 4-byte length.
    if (got >= 24 && std::memcmp(h, "\x89PNG\r\n\x1A\n", 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0)
        return Size(Big32(h + 16), Big32(h + 20));
    if (got >= 10 && (std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0))
        return Size(Little16(h + 6), Little16(h + 8));
    if (got >= 26 && h[0] == 'B' && h[1] == 'M') {
        const auto headerSize = static_cast<std::uint32_t>(Little32(h + 14));
        if (headerSize == 12) return Size(Little16(h + 18), Little16(h + 20));  // OS/2 core header
        if (headerSize < 40) return std::nullopt;
        // Widened to 64 bits before the sign is dropped: -2147483648 has no positive counterpart
        // in 32.
        const std::int64_t width = Little32(h + 18);
        const std::int64_t height = Little32(h + 22);  // negative: rows top-down
        return Size(static_cast<std::uint64_t>(width < 0 ? -width : width),
                    static_cast<std::uint64_t>(height < 0 ? -height : height));
    }
    return std::nullopt;
}

std::optional<TPictureSize> UprightPictureSize(const TFileReader& read) {
    std::optional<TPictureSize> size = DeclaredPictureSize(read);
    if (size && savers::OrientationSwapsSides(savers::JpegExifOrientation(read))) std::swap(size->Width, size->Height);
    return size;
}

}  // namespace vistello

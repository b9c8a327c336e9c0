/*
 * Composes small picture files in memory as byte strings and checks the sizes that the header
 * functions read from them. Small helpers write numbers in either byte order and wrap bodies as
 * JPEG segments, and the tests join their results into whole files. A Bytes object serves such a
 * file through a reader callback and records how much was asked for, so a test can check both the
 * answer and the cost of getting it. An expected size of std::nullopt means the header gives no
 * answer.
 */
#include "PictureHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vistello {
namespace {

// The reader keeps a pointer to this object, so the Bytes must stay in place for as long as its
// reader is used.
struct Bytes {
    std::string data;
    int reads = 0;
    std::uint64_t furthest = 0;

    TFileReader Reader() {
        return [this](std::uint64_t offset, std::uint8_t* into, std::size_t size) -> std::size_t {
            ++reads;
            // Returning here also keeps the subtraction below from wrapping round when the offset
            // lies past the end.
            if (offset >= data.size()) return 0;
            const std::size_t n = std::min<std::size_t>(size, data.size() - offset);
            std::copy_n(data.data() + offset, n, into);
            // This is the end of the furthest read, not its start: 10 bytes read at offset 5 give
            // 15.
            furthest = std::max<std::uint64_t>(furthest, offset + n);
            return n;
        };
    }
};

std::string Be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // The low half goes first. A negative value is written in two's complement, so -30000 is
    // 0xFFFF8AD0 and becomes D0 8A FF FF.
    return Le16(u & 0xFFFF) + Le16(u >> 16);
}
std::string Segment(unsigned marker, const std::string& body) {
    // The length field counts its own two bytes but not the marker, so a body of 65 bytes is
    // written with length 67.
    return std::string("\xFF") + static_cast<char>(marker) + Be16(static_cast<unsigned>(body.size()) + 2) + body;
}
std::string Sof(unsigned marker, unsigned w, unsigned h) {
    // Height comes before width in a frame header. The explicit length 4 keeps the final zero
    // byte, at which a plain string literal would end.
    return Segment(marker, std::string("\x08") + Be16(h) + Be16(w) + std::string("\x03\x01\x22\x00", 4));
}
const std::string kSoi = "\xFF\xD8";

TEST(PictureHeader, DeclaredSizes) {
    const std::string exif = Segment(0xE1, "Exif" + std::string(60000, '\0'));
    // The truncated file keeps 8 bytes: two for the start, two for the marker, two for the length,
    // one for the precision and the first byte of the height. The PNG width is written in two
    // halves, 1 and 0x86A0, which make 100000. The smallest 32-bit BMP width has a magnitude one
    // above the int limit, so 0x7FFFFFFF is expected.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<TPictureSize> size;
    } cases[] = {
        {"baseline JPEG", kSoi + Segment(0xE0, "JFIF") + Sof(0xC0, 640, 480), TPictureSize{640, 480}},
        {"after large EXIF and tables",
         kSoi + exif + exif + Segment(0xDB, std::string(65, 'q')) + Sof(0xC0, 30000, 30000),
         TPictureSize{30000, 30000}},
        {"progressive, fill bytes", kSoi + "\xFF\xFF" + Sof(0xC2, 20000, 15000), TPictureSize{20000, 15000}},
        {"Huffman table is no frame", kSoi + Segment(0xC4, "ht") + Sof(0xC1, 3, 2), TPictureSize{3, 2}},
        {"scan before any frame", kSoi + Segment(0xDA, "s") + Sof(0xC0, 1, 1), std::nullopt},
        {"cut inside the frame header", (kSoi + Sof(0xC0, 640, 480)).substr(0, 8), std::nullopt},
        {"length below 2", kSoi + "\xFF\xE0" + Be16(1), std::nullopt},
        {"PNG",
         std::string("\x89PNG\r\n\x1A\n", 8) + Be16(0) + Be16(13) + "IHDR" + Be16(1) + Be16(0x86A0) + Be16(0) +
             Be16(7) + "rest",
         TPictureSize{100000, 7}},
        {"GIF", "GIF89a" + Le16(320) + Le16(200) + std::string(16, '\0'), TPictureSize{320, 200}},
        {"top-down BMP", "BM" + std::string(12, '\0') + Le32(40) + Le32(30000) + Le32(-30000),
         TPictureSize{30000, 30000}},
        {"OS/2 BMP", "BM" + std::string(12, '\0') + Le32(12) + Le16(9) + Le16(8) + "xxxx", TPictureSize{9, 8}},
        {"BMP width at the int limit", "BM" + std::string(12, '\0') + Le32(40) + Le32(-2147483647 - 1) + Le32(1),
         TPictureSize{0x7FFFFFFF, 1}},
        {"TIFF is the decoder's", "II*\0" + std::string(30, '\0'), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        Bytes file{c.bytes};
        EXPECT_EQ(DeclaredPictureSize(file.Reader()), c.size) << c.what;
    }
}

// An EXIF segment whose 0th IFD holds only the Orientation tag (little-endian TIFF).
std::string ExifOrientation(unsigned value) {
    // The directory starts at offset 8, right behind the TIFF header. Its one entry has type 3 (16
    // bits) and count 1, so the value sits in the first two bytes of a four-byte field and two
    // zero bytes fill it. The last zero says that no directory follows.
    const std::string tiff = std::string("II*\0", 4) + Le32(8) + Le16(1) + Le16(0x0112) + Le16(3) + Le32(1) +
                             Le16(value) + Le16(0) + Le32(0);
    return Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

TEST(PictureHeader, UprightSizesTurnWithTheExifOrientation) {
    // Values 5, 6 and 8 exchange width and height, while 1, 3 and the unknown 9 leave them as
    // stored. With no frame header there is nothing to turn, so an orientation alone gives no
    // size.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<TPictureSize> size;
    } cases[] = {
        {"as stored", kSoi + ExifOrientation(1) + Sof(0xC0, 4000, 3000), TPictureSize{4000, 3000}},
        {"turned half round", kSoi + ExifOrientation(3) + Sof(0xC0, 4000, 3000), TPictureSize{4000, 3000}},
        {"a phone's portrait photo", kSoi + ExifOrientation(6) + Sof(0xC0, 4000, 3000), TPictureSize{3000, 4000}},
        {"turned the other way", kSoi + ExifOrientation(8) + Sof(0xC0, 4000, 3000), TPictureSize{3000, 4000}},
        {"mirrored on the diagonal", kSoi + ExifOrientation(5) + Sof(0xC0, 4000, 3000), TPictureSize{3000, 4000}},
        {"an unknown value", kSoi + ExifOrientation(9) + Sof(0xC0, 4000, 3000), TPictureSize{4000, 3000}},
        {"no EXIF", kSoi + Sof(0xC0, 300, 400), TPictureSize{300, 400}},
        {"a GIF", "GIF89a" + Le16(320) + Le16(200) + std::string(16, '\0'), TPictureSize{320, 200}},
        {"damaged", kSoi + ExifOrientation(6), std::nullopt},
    };
    for (const auto& c : cases) {
        Bytes file{c.bytes};
        EXPECT_EQ(UprightPictureSize(file.Reader()), c.size) << c.what;
    }
}

TEST(PictureHeader, AJpegHeaderIsReadSegmentBySegmentNotWhole) {
    // The frame header starts at 2 + 4 + 65000 = 65006 and takes 13 bytes, ending at 65019. The
    // limit of 65100 leaves a little room for reading ahead, but none for the megabyte that
    // follows.
    Bytes file{kSoi + Segment(0xE1, std::string(65000, 'x')) + Sof(0xC0, 30000, 30000) + std::string(1 << 20, 'p')};
    EXPECT_EQ(DeclaredPictureSize(file.Reader()), (TPictureSize{30000, 30000}));
    EXPECT_LT(file.furthest, 65100u) << "the pixels behind the header are never read";
    EXPECT_LT(file.reads, 10);

    // A stream of empty segments gives up instead of reading on.
    std::string many = kSoi;
    for (int i = 0; i < 1000; ++i) many += Segment(0xFE, "");
    // A valid frame does follow the 1000 segments, so the missing size comes from giving up and
    // not from running out of data.
    Bytes endless{many + Sof(0xC0, 1, 1)};
    EXPECT_EQ(DeclaredPictureSize(endless.Reader()), std::nullopt);
    EXPECT_LT(endless.reads, 200);
}

TEST(PictureHeader, Limits) {
    // 16384 x 16384 is about 268 million pixels and passes, while 20000 x 15000 is 300 million and
    // does not. A picture one pixel high can still be too wide. The last product needs 64 bits:
    // cut to 32 bits it would be 1 and look tiny.
    const TPictureLimits limits;
    EXPECT_TRUE(limits.Accepts(16384, 16384));
    EXPECT_FALSE(limits.Accepts(30000, 30000));
    EXPECT_FALSE(limits.Accepts(20000, 15000));
    EXPECT_FALSE(limits.Accepts((1u << 20) + 1, 1));
    EXPECT_FALSE(limits.Accepts(0x7FFFFFFF, 0x7FFFFFFF));
}

}  // namespace
}  // namespace vistello

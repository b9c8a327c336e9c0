/*
 * Checks JpegExifOrientation on small JPEG heads built byte by byte. The helpers nest: ExifBody
 * makes a TIFF structure, Segment wraps it in a marker and length, Jpeg joins segments between the
 * start marker and a tiny scan, and Read passes the result on from memory. The tests cover both
 * byte orders, damaged and cut-off data, the choice between several EXIF segments, and how many
 * bytes are fetched when the head comes through a reader callback.
 */
#include "picture/ExifOrientation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace savers {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, unsigned v, bool little) {
    if (little) {
        b.push_back(v & 0xFF);
        b.push_back(v >> 8 & 0xFF);
    } else {
        b.push_back(v >> 8 & 0xFF);
        b.push_back(v & 0xFF);
    }
}
// The halves follow the byte order as well: 8 becomes 08 00 00 00 when little and 00 00 00 08 when
// big.
void Put32(Bytes& b, unsigned v, bool little) {
    Put16(b, little ? v & 0xFFFF : v >> 16, little);
    Put16(b, little ? v >> 16 : v & 0xFFFF, little);
}

// One IFD entry; `value` is written as 16 bits, which suits the orientation tag's type 3 (SHORT).
struct Entry {
    unsigned tag, type, count, value;
};

// "Exif\0\0" and a TIFF structure with one IFD.
Bytes ExifBody(const std::vector<Entry>& entries, bool little, unsigned ifdOffset = 8) {
    Bytes b{'E', 'x', 'i', 'f', 0, 0};
    b.push_back(little ? 'I' : 'M');
    b.push_back(little ? 'I' : 'M');
    Put16(b, 42, little);
    // The offset counts from the byte order mark, not from "Exif". 8 is right behind the TIFF
    // header, where the IFD is always written, so any other value points away from it.
    Put32(b, ifdOffset, little);
    Put16(b, static_cast<unsigned>(entries.size()), little);
    for (const Entry& e : entries) {
        Put16(b, e.tag, little);
        Put16(b, e.type, little);
        Put32(b, e.count, little);
        // A SHORT sits in the first two bytes of the four-byte value field in either byte order.
        // Writing it with Put32 would put a big-endian value in the last two.
        Put16(b, e.value, little);
        Put16(b, 0, little);
    }
    // Offset of the next IFD; 0 says there is none.
    Put32(b, 0, little);
    return b;
}

Bytes Segment(std::uint8_t marker, const Bytes& body) {
    Bytes b{0xFF, marker};
    // The length counts its own two bytes, so the 14-byte JFIF body gives 16. JPEG lengths are
    // big-endian whatever order the TIFF structure inside uses.
    Put16(b, static_cast<unsigned>(body.size() + 2), false);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Jpeg(const std::vector<Bytes>& segments) {
    Bytes b{0xFF, 0xD8};
    for (const Bytes& s : segments) b.insert(b.end(), s.begin(), s.end());
    // A scan header with an empty body (length 2), two bytes of scan data and the end marker: 8
    // bytes in all, which the tests below count on when they cut from the end.
    const Bytes scan{0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9};
    b.insert(b.end(), scan.begin(), scan.end());
    return b;
}

int Read(const Bytes& b) { return JpegExifOrientation(b.data(), b.size()); }

const Bytes kJfif = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
Bytes Exif(unsigned value, bool little) { return Segment(0xE1, ExifBody({{274, 3, 1, value}}, little)); }

TEST(ExifOrientation, ReadsTheTagInBothByteOrders) {
    for (unsigned value = 1; value <= 8; ++value) {
        for (bool little : {true, false}) {
            EXPECT_EQ(Read(Jpeg({Exif(value, little)})), static_cast<int>(value)) << value << little;
            EXPECT_EQ(Read(Jpeg({kJfif, Exif(value, little)})), static_cast<int>(value)) << value << little;
        }
    }
    EXPECT_EQ(Read(Jpeg({Exif(9, true)})), 9);  // not checked here
}

TEST(ExifOrientation, FindsTheTagAmongOthersAndAfterOtherSegments) {
    const Bytes exif =
        Segment(0xE1, ExifBody({{271, 2, 4, 0x4142}, {272, 2, 4, 0x4344}, {274, 3, 1, 6}, {282, 5, 1, 0}}, false));
    // Has the same APP1 marker as EXIF, so only the start of the body tells the two apart.
    const Bytes xmp = Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 0});
    Bytes filled = Jpeg({kJfif, xmp, exif});
    filled.insert(filled.begin() + 2, {0xFF, 0xFF});  // fill bytes before a marker
    EXPECT_EQ(Read(filled), 6);
}

TEST(ExifOrientation, MissingDamagedOrCutOffDataGivesNothing) {
    // The cut case below drops the last 20 bytes: 8 of the scan, 4 of the next IFD's offset, and 8
    // holding the entry's count and value. The tag number and type are still there, but the value
    // is not.
    const Bytes good = Jpeg({kJfif, Exif(6, true)});
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"no EXIF segment", Jpeg({kJfif})},
        {"no tag", Jpeg({Segment(0xE1, ExifBody({{271, 2, 4, 0}}, true))})},
        {"tag of another type", Jpeg({Segment(0xE1, ExifBody({{274, 4, 1, 6}}, true))})},
        {"tag with no value", Jpeg({Segment(0xE1, ExifBody({{274, 3, 0, 6}}, true))})},
        {"IFD beyond the segment", Jpeg({Segment(0xE1, ExifBody({{274, 3, 1, 6}}, true, 4000))})},
        {"not a JPEG", Bytes(good.begin() + 2, good.end())},
        {"EXIF after the scan",
         [] {
             Bytes b = Jpeg({});
             const Bytes exif = Exif(6, true);
             // Goes in before the end marker, so it follows the scan data and must not be found.
             b.insert(b.end() - 2, exif.begin(), exif.end());
             return b;
         }()},
        {"cut inside the EXIF segment", Bytes(good.begin(), good.end() - 20)},
        {"empty", Bytes{}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.data), 0) << c.what;

    // Entries counted beyond the segment's end.
    Bytes body = ExifBody({{271, 2, 4, 0}}, true);
    // Byte 14 follows 6 bytes of "Exif" prefix and 8 of TIFF header. As the low byte of a
    // little-endian count, it now claims 255 entries where one exists.
    body[14] = 0xFF;  // the IFD's entry count
    EXPECT_EQ(Read(Jpeg({Segment(0xE1, body)})), 0);
}

TEST(ExifOrientation, EveryCutOfAGoodHeadFindsTheTagOrNothing) {
    const Bytes good = Jpeg({kJfif, Exif(8, false)});
    // Starts at 0 and includes the full size, so both the empty head and the whole one are tried.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        const int found = JpegExifOrientation(good.data(), n);
        EXPECT_TRUE(found == 0 || found == 8) << n;
    }
    EXPECT_EQ(JpegExifOrientation(good.data(), good.size() - 8), 8);  // the scan itself is not needed
}

TEST(ExifOrientation, TheFirstExifSegmentIsTheOneRead) {
    // The standard's EXIF data is one APP1 "Exif" segment: a second one
    // (which some editors add) is not read, whatever it says.
    EXPECT_EQ(Read(Jpeg({kJfif, Exif(6, true), Exif(3, false)})), 6);
    // A first tag of 1, which means as stored, is an answer too and must not send the search on to
    // the next segment.
    EXPECT_EQ(Read(Jpeg({Exif(1, false), Exif(8, true)})), 1);
    EXPECT_EQ(Read(Jpeg({Segment(0xE1, ExifBody({{271, 2, 4, 0}}, true)), Exif(8, true)})), 0);  // first has no tag
    EXPECT_EQ(Read(Jpeg({Segment(0xE1, ExifBody({{274, 3, 1, 6}}, true, 4000)), Exif(8, true)})), 0);  // first damaged
    // APP1 segments that are not EXIF (XMP) do not count.
    const Bytes xmp = Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 0});
    EXPECT_EQ(Read(Jpeg({xmp, Exif(7, false), Exif(2, true)})), 7);
}

TEST(ExifOrientation, AFileIsReadOnlyAsFarAsItsHeadersNeed) {
    // A JPEG without the tag whose head holds large segments: only their
    // headers are read, never their bodies, and nothing twice.
    const Bytes icc = Segment(0xE2, Bytes(60000, 0x11));
    const Bytes comment = Segment(0xFE, Bytes(65000, 'c'));
    const Bytes noTag = Segment(0xE1, ExifBody({{271, 2, 4, 0}}, true));
    // One file has an EXIF segment without the tag, the other has none, so both ways of finding
    // nothing are measured.
    for (const Bytes& file : {Jpeg({kJfif, icc, comment, noTag}), Jpeg({kJfif, icc, comment})}) {
        std::vector<int> reads(file.size(), 0);
        std::size_t total = 0;
        const int found = JpegExifOrientation([&](std::uint64_t at, std::uint8_t* into, std::size_t n) -> std::size_t {
            // Past the end the reader gives 0 bytes. Testing this first also keeps the unsigned
            // subtraction below from wrapping.
            if (at >= file.size()) return 0;
            n = std::min<std::size_t>(n, file.size() - at);
            std::memcpy(into, &file[at], n);
            // Counts reads for each byte of the file, so that overlapping reads show up even when
            // the total stays small.
            for (std::size_t i = 0; i < n; ++i) ++reads[at + i];
            total += n;
            return n;
        });
        EXPECT_EQ(found, 0);
        // The two large bodies hold 125000 bytes, so reading even a small part of either would
        // break this limit.
        EXPECT_LT(total, 200u);
        EXPECT_TRUE(std::all_of(reads.begin(), reads.end(), [](int r) { return r <= 1; }));
    }
    // With the tag: its segment is read once, whole.
    const Bytes tagged = Jpeg({kJfif, icc, Exif(6, false)});
    std::size_t total = 0;
    EXPECT_EQ(JpegExifOrientation([&](std::uint64_t at, std::uint8_t* into, std::size_t n) -> std::size_t {
                  if (at >= tagged.size()) return 0;
                  n = std::min<std::size_t>(n, tagged.size() - at);
                  std::memcpy(into, &tagged[at], n);
                  total += n;
                  return n;
              }),
              6);
    // Leaves room for the headers and the 32-byte EXIF body, but not for the 60000 bytes in front
    // of them.
    EXPECT_LT(total, 200u);
}

TEST(ExifOrientation, ReadsThroughAReaderAsFromMemory) {
    const Bytes good = Jpeg({kJfif, Exif(5, true)});
    // Both overloads see the same first n bytes, so they must agree at every cut, including those
    // inside a header or the tag's entry.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        const int whole = JpegExifOrientation(good.data(), n);
        const int read =
            JpegExifOrientation([&](std::uint64_t at, std::uint8_t* into, std::size_t want) -> std::size_t {
                // The reader acts as if the file ended at n, though `good` holds more.
                if (at >= n) return 0;
                want = std::min<std::size_t>(want, n - at);
                std::memcpy(into, &good[at], want);
                return want;
            });
        EXPECT_EQ(read, whole) << n;
    }
}

}  // namespace
}  // namespace savers

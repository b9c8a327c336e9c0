/*
 * Builds small JPEG files byte by byte and checks which orientation JpegExifOrientation finds in
 * them. Put16 and Put32 write numbers in either byte order, ExifBody lays out the TIFF structure
 * with them, Segment wraps a body in a marker and length, and Jpeg joins segments between the
 * start marker and a short scan. The tests then vary the byte order, the neighbouring segments and
 * the damage, and expect 0 wherever the tag can't be read.
 */
#include "ExifOrientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistello {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The tag 274 is 0x0112: little-endian it becomes 12 01, big-endian 01 12.
void Put16(Bytes& b, unsigned v, bool little) {
    if (little) {
        b.push_back(v & 0xFF);
        b.push_back(v >> 8 & 0xFF);
    } else {
        b.push_back(v >> 8 & 0xFF);
        b.push_back(v & 0xFF);
    }
}
// The half that goes first depends on the byte order too, so 8 becomes 08 00 00 00 or 00 00 00 08.
void Put32(Bytes& b, unsigned v, bool little) {
    Put16(b, little ? v & 0xFFFF : v >> 16, little);
    Put16(b, little ? v >> 16 : v & 0xFFFF, little);
}

struct Entry {
    unsigned tag, type, count, value;
};

// "Exif\0\0" and a TIFF structure with one IFD.
Bytes ExifBody(const std::vector<Entry>& entries, bool little, unsigned ifdOffset = 8) {
    Bytes b{'E', 'x', 'i', 'f', 0, 0};
    b.push_back(little ? 'I' : 'M');
    b.push_back(little ? 'I' : 'M');
    Put16(b, 42, little);
    // The offset counts from the byte order mark, not from "Exif": 2 + 2 + 4 = 8 bytes. Another
    // ifdOffset changes this field but doesn't move the IFD, so 4000 points outside the segment.
    Put32(b, ifdOffset, little);
    Put16(b, static_cast<unsigned>(entries.size()), little);
    for (const Entry& e : entries) {
        Put16(b, e.tag, little);
        Put16(b, e.type, little);
        Put32(b, e.count, little);
        // A 16-bit value fills the first two bytes of the four-byte field in both byte orders; the
        // zeros after it are padding.
        Put16(b, e.value, little);
        Put16(b, 0, little);
    }
    Put32(b, 0, little);
    return b;
}

Bytes Segment(std::uint8_t marker, const Bytes& body) {
    Bytes b{0xFF, marker};
    // A JPEG length is big-endian whatever the TIFF part uses, and counts its own two bytes but
    // not the marker.
    Put16(b, static_cast<unsigned>(body.size() + 2), false);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Jpeg(const std::vector<Bytes>& segments) {
    Bytes b{0xFF, 0xD8};
    for (const Bytes& s : segments) b.insert(b.end(), s.begin(), s.end());
    // Eight bytes: a scan marker with an empty header, two data bytes and the end marker. Tests
    // that cut the file count on this length.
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
    // Shares the marker 0xE1 with EXIF, so the reader must look at the body and go on to the next
    // segment.
    const Bytes xmp = Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 0});
    Bytes filled = Jpeg({kJfif, xmp, exif});
    filled.insert(filled.begin() + 2, {0xFF, 0xFF});  // fill bytes before a marker
    EXPECT_EQ(Read(filled), 6);
}

TEST(ExifOrientation, MissingDamagedOrCutOffDataGivesNothing) {
    // The file has 2 + 18 + 36 + 8 = 64 bytes. Cutting 20 removes the scan and the last 12 bytes
    // of the EXIF segment, so the entry loses its count and value.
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
             // Inserted before the two bytes of the end marker, the segment lies behind the scan
             // marker, where reading must have stopped.
             Bytes b = Jpeg({});
             const Bytes exif = Exif(6, true);
             b.insert(b.end() - 2, exif.begin(), exif.end());
             return b;
         }()},
        {"cut inside the EXIF segment", Bytes(good.begin(), good.end() - 20)},
        {"empty", Bytes{}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.data), 0) << c.what;

    // Entries counted beyond the segment's end.
    Bytes body = ExifBody({{271, 2, 4, 0}}, true);
    // Byte 14 follows "Exif\0\0" (6) and the TIFF header (8). The count becomes 255, or 3060 bytes
    // of entries, in a body of 32.
    body[14] = 0xFF;  // the IFD's entry count
    EXPECT_EQ(Read(Jpeg({Segment(0xE1, body)})), 0);
}

TEST(ExifOrientation, EveryCutOfAGoodHeadFindsTheTagOrNothing) {
    const Bytes good = Jpeg({kJfif, Exif(8, false)});
    // Runs from no bytes to the whole file. A result other than 0 or 8 would come from a half-read
    // field.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        const int found = JpegExifOrientation(good.data(), n);
        EXPECT_TRUE(found == 0 || found == 8) << n;
    }
    EXPECT_EQ(JpegExifOrientation(good.data(), good.size() - 8), 8);  // the scan itself is not needed
}

}  // namespace
}  // namespace vistello

/*
 * Builds small JPEG heads in memory and checks what ReadJpegMetadata, ReadXmpPacket and
 * ReadExifTiff store from them in a TPictureMetadata. TiffBuilder makes the EXIF structure in
 * either byte order, the segment helpers add identifier and length, and Jpeg joins the segments
 * between the start marker and a minimal scan. The tests compare the fields directly or through
 * TakenPosition and TakenDate, and the last one cuts and damages such data.
 */
#include "picture/JpegMetadata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace savers {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A TIFF structure with IFD0 and, when given, an EXIF and a GPS IFD, laid
// out as cameras do: the IFDs first, then the values that do not fit in
// their entries.
class TiffBuilder {
public:
    struct Entry {
        unsigned tag, type, count;
        Bytes value;  // in the structure's byte order
    };

    explicit TiffBuilder(bool little) : little_(little) {}

    // Takes ifd0 by value because the pointers to the other two IFDs are appended to it. For
    // CameraExif, IFD0 has 4 + 2 entries and takes 2 + 72 + 4 = 78 bytes, so the EXIF IFD starts
    // at 8 + 78 = 86, the GPS IFD at 86 + 18 = 104 and the values at 104 + 54 = 158.
    Bytes Build(std::vector<Entry> ifd0, const std::vector<Entry>& exif, const std::vector<Entry>& gps) const {
        // Sizes first, so the pointers can be filled in.
        const auto ifdSize = [](std::size_t n) { return 2 + 12 * n + 4; };
        // Counts the pointer entries before they exist, as they shift everything that follows
        // IFD0.
        std::size_t ifd0Size = ifdSize(ifd0.size() + (exif.empty() ? 0 : 1) + (gps.empty() ? 0 : 1));
        const std::size_t exifAt = 8 + ifd0Size;
        const std::size_t gpsAt = exifAt + (exif.empty() ? 0 : ifdSize(exif.size()));
        std::size_t dataAt = gpsAt + (gps.empty() ? 0 : ifdSize(gps.size()));
        if (!exif.empty()) ifd0.push_back({34665, 4, 1, U32(static_cast<unsigned>(exifAt))});
        if (!gps.empty()) ifd0.push_back({34853, 4, 1, U32(static_cast<unsigned>(gpsAt))});
        Bytes out{static_cast<std::uint8_t>(little_ ? 'I' : 'M'), static_cast<std::uint8_t>(little_ ? 'I' : 'M')};
        Append(out, U16(42));
        Append(out, U32(8));
        Bytes data;
        const std::vector<Entry>* ifds[] = {&ifd0, &exif, &gps};
        for (const std::vector<Entry>* ifd : ifds) {
            if (ifd->empty()) continue;
            Append(out, U16(static_cast<unsigned>(ifd->size())));
            for (const Entry& e : *ifd) {
                Append(out, U16(e.tag));
                Append(out, U16(e.type));
                Append(out, U32(e.count));
                // A value of up to four bytes sits in the entry itself, padded with zeros at the
                // end: "N" and its terminator become 4E 00 00 00 in either byte order.
                if (e.value.size() <= 4) {
                    Bytes inline_ = e.value;
                    inline_.resize(4, 0);
                    Append(out, inline_);
                } else {
                    // Offsets count from the start of the TIFF structure, not of the JPEG file.
                    // They hold only because the IFDs written by this loop fill exactly the bytes
                    // up to dataAt.
                    Append(out, U32(static_cast<unsigned>(dataAt + data.size())));
                    Append(data, e.value);
                    // Keeps the next value on an even offset; the entry's count still gives the
                    // unpadded size.
                    if (data.size() & 1) data.push_back(0);
                }
            }
            // No further IFD is chained to this one.
            Append(out, U32(0));
        }
        Append(out, data);
        return out;
    }

    Bytes U16(unsigned v) const {
        return little_ ? Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}
                       : Bytes{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    }
    // Orders the two halves as U16 orders the bytes: 0x00010002 gives 02 00 01 00 in little-endian
    // form and 00 01 00 02 in big-endian form.
    Bytes U32(unsigned v) const {
        Bytes lo = U16(v & 0xFFFF), hi = U16(v >> 16);
        if (little_) {
            Append(lo, hi);
            return lo;
        }
        Append(hi, lo);
        return hi;
    }
    // The count includes the terminating zero, so "ok" has count 3.
    Entry Ascii(unsigned tag, const std::string& text) const {
        Bytes b(text.begin(), text.end());
        b.push_back(0);
        return {tag, 2, static_cast<unsigned>(b.size()), b};
    }
    // The count is in pairs, not bytes: three parts give count 3 and 24 bytes of value, which
    // therefore go to the data area.
    Entry Rationals(unsigned tag, std::vector<std::pair<unsigned, unsigned>> parts) const {
        Bytes b;
        for (auto [n, d] : parts) {
            Append(b, U32(n));
            Append(b, U32(d));
        }
        return {tag, 5, static_cast<unsigned>(parts.size()), b};
    }
    Entry Short(unsigned tag, unsigned value) const { return {tag, 3, 1, U16(value)}; }

    static void Append(Bytes& to, const Bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

private:
    bool little_;
};

// The length is big-endian whatever the TIFF inside uses, and counts its own two bytes but not the
// marker: a body of 32 bytes gives 00 22. The body must not exceed 65533 bytes, or the length
// wraps.
Bytes Segment(std::uint8_t marker, const Bytes& body) {
    Bytes b{0xFF, marker, static_cast<std::uint8_t>((body.size() + 2) >> 8),
            static_cast<std::uint8_t>(body.size() + 2)};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The length of the identifier is passed in because the identifiers contain zero bytes, at which a
// C string would end.
Bytes WithId(const char* id, std::size_t n, const Bytes& body) {
    Bytes b(id, id + n);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes ExifSegment(const Bytes& tiff) { return Segment(0xE1, WithId("Exif\0\0", 6, tiff)); }
Bytes XmpSegment(const std::string& xml) {
    return Segment(0xE1, WithId("http://ns.adobe.com/xap/1.0/\0", 29, Bytes(xml.begin(), xml.end())));
}
Bytes IptcSegment(const std::string& caption) {
    // Two datasets of record 2: number 0 with the two-byte value 4, which a reader has to step
    // over, then number 120 with the caption and its big-endian length.
    Bytes iptc{0x1C,
               2,
               0,
               0,
               2,
               0,
               4,
               0x1C,
               2,
               120,
               static_cast<std::uint8_t>(caption.size() >> 8),
               static_cast<std::uint8_t>(caption.size())};
    iptc.insert(iptc.end(), caption.begin(), caption.end());
    // The last byte alone carries the size of the IPTC data, whose headers take 12 bytes, so a
    // caption may have at most 243 bytes here.
    Bytes block{'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(iptc.size())};
    block.insert(block.end(), iptc.begin(), iptc.end());
    // The pad byte comes after the size was stored and is not counted in it.
    if (block.size() & 1) block.push_back(0);
    return Segment(0xED, WithId("Photoshop 3.0\0", 14, block));
}

Bytes Jpeg(const std::vector<Bytes>& segments) {
    Bytes b{0xFF, 0xD8};
    for (const Bytes& s : segments) b.insert(b.end(), s.begin(), s.end());
    // A scan header of length 2, so without content, two bytes of image data and the end marker.
    const Bytes scan{0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9};
    b.insert(b.end(), scan.begin(), scan.end());
    return b;
}

Bytes CameraExif(bool little) {
    const TiffBuilder t(little);
    // UTF-16LE in both byte orders: the entry has type 1, single bytes, which the structure's byte
    // order does not touch.
    const Bytes xpTitle{'S', 0, 'e', 0, 'a', 0, 0, 0};
    // The position is 38° 48' 3.6" N, 38 + 0.8 + 0.001 = 38.801, and 9° 22' 41.64" W, 9 +
    // 0.3666667 + 0.0115667 = 9.3782333, negative for west.
    return t.Build({t.Ascii(270, "Summer trip"),
                    {40091, 1, static_cast<unsigned>(xpTitle.size()), xpTitle},
                    t.Short(18246, 4),
                    t.Short(18249, 75)},
                   {t.Ascii(36867, "2019:03:12 14:05:09")},
                   {t.Ascii(1, "N"), t.Rationals(2, {{38, 1}, {48, 1}, {36, 10}}), t.Ascii(3, "W"),
                    t.Rationals(4, {{9, 1}, {22, 1}, {4164, 100}})});
}

TEST(JpegMetadata, ReadsTheExifValuesInBothByteOrders) {
    for (bool little : {true, false}) {
        TPictureMetadata m;
        const Bytes file = Jpeg({ExifSegment(CameraExif(little))});
        ASSERT_TRUE(ReadJpegMetadata(file.data(), file.size(), m));
        EXPECT_EQ(m.DateTimeOriginal, "2019:03:12 14:05:09") << little;
        EXPECT_EQ(m.ImageDescription, "Summer trip");
        EXPECT_EQ(m.XpTitle, "Sea");
        EXPECT_EQ(m.Rating, 4);
        EXPECT_EQ(m.RatingPercent, 75);
        const auto at = TakenPosition(m);
        ASSERT_TRUE(at);
        EXPECT_NEAR(at->Latitude, 38.801, 1e-6);
        EXPECT_NEAR(at->Longitude, -9.3782333, 1e-6);
    }
}

TEST(JpegMetadata, ReadsXmpAndIptcBesideExif) {
    // Mixes double and single quotes around attributes, and puts the German title before the
    // x-default one, so taking simply the first rdf:li would fail.
    const std::string xmp =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF><rdf:Description rdf:about=''\n"
        " xmp:Rating=\"3\" xmp:CreateDate=\"2018-07-01T10:00:00\" MicrosoftPhoto:Rating='50'>\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"de\">Meer</rdf:li>"
        "<rdf:li xml:lang=\"x-default\">Sea &amp; sand &#x263A;</rdf:li></rdf:Alt></dc:title>\n"
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"en\">At the beach</rdf:li></rdf:Alt></dc:description>\n"
        "</rdf:Description></rdf:RDF></x:xmpmeta>";
    TPictureMetadata m;
    // The byte E9 alone is not valid UTF-8, which is why the caption is expected to be converted.
    const Bytes file = Jpeg({XmpSegment(xmp), IptcSegment("Caf\xE9")});
    ASSERT_TRUE(ReadJpegMetadata(file.data(), file.size(), m));
    EXPECT_EQ(m.XmpDate, "2018-07-01T10:00:00");
    EXPECT_EQ(m.XmpTitle, "Sea & sand \xE2\x98\xBA");
    EXPECT_EQ(m.XmpDescription, "At the beach");
    EXPECT_EQ(m.Rating, 3);
    EXPECT_EQ(m.RatingPercent, 50);
    EXPECT_EQ(m.IptcCaption, "Caf\xC3\xA9");  // Latin-1 taken as such

    // The same properties as elements instead of attributes. RatingX follows Rating, so matching a
    // name by its beginning would replace the 5 by 1.
    TPictureMetadata elements;
    ReadXmpPacket(
        "<rdf:Description><xmp:Rating>5</xmp:Rating><photoshop:DateCreated>2017-05-04"
        "</photoshop:DateCreated><xmp:RatingX>1</xmp:RatingX></rdf:Description>",
        elements);
    EXPECT_EQ(elements.Rating, 5);
    EXPECT_EQ(elements.XmpDate, "2017-05-04");
    EXPECT_EQ(TakenDate(elements), (TCalendarDate{2017, 5, 4}));
}

TEST(JpegMetadata, DamagedOrCutOffHeadsGiveWhatTheyHold) {
    const Bytes good = Jpeg({ExifSegment(CameraExif(true)), XmpSegment("<x xmp:Rating=\"2\"/>")});
    // Every cut: no crash, no read outside (ASan), and a value found is the true one.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        TPictureMetadata m;
        ReadJpegMetadata(good.data(), n, m);
        EXPECT_TRUE(m.DateTimeOriginal.empty() || m.DateTimeOriginal == "2019:03:12 14:05:09") << n;
        // 4 comes from the EXIF segment and 2 from the XMP packet; which of them wins is not fixed
        // here.
        EXPECT_TRUE(!m.Rating || *m.Rating == 4 || *m.Rating == 2) << n;
    }
    TPictureMetadata none;
    // Without the two bytes of the start marker the data is no JPEG.
    EXPECT_FALSE(ReadJpegMetadata(good.data() + 2, good.size() - 2, none));

    // Pointers and counts that lead outside the structure are passed over.
    const TiffBuilder t(true);
    Bytes tiff = t.Build({t.Ascii(270, "ok"), t.Short(18246, 1)}, {}, {});
    // The first entry begins at 10, after the 8-byte header and the entry count, and its own count
    // follows 4 bytes of tag and type. The 3 becomes 255, so the value no longer fits in the entry
    // and the bytes "ok" 00 00 are read as an offset, 0x6B6F = 27503, far beyond the structure's
    // 38 bytes.
    tiff[10 + 4] = 0xFF;  // the first entry's count
    TPictureMetadata m;
    ReadExifTiff(tiff.data(), tiff.size(), m);
    EXPECT_EQ(m.ImageDescription, "");
    // One bad entry must not stop the reading of those after it.
    EXPECT_EQ(m.Rating, 1);
}

}  // namespace
}  // namespace savers

/*
 * Collects titles, captions, dates, ratings and GPS values from a JPEG's metadata segments into
 * one TPictureMetadata. ReadJpegMetadata walks the segments in file order and passes each
 * recognised body to one of three readers: TiffStructure for EXIF, ReadXmpPacket for XMP and
 * ReadPhotoshopIptc for the Photoshop block. They write straight into the shared structure and
 * leave a field alone when they find nothing for it. Most sources have fields of their own, but
 * EXIF and XMP share the two ratings, so there the later segment wins.
 */
#include "picture/JpegMetadata.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/TextEncoding.h"
#include "picture/TiffBlock.h"

namespace savers {
namespace {

// The literal's own terminator serves as the last zero in these three identifiers, so sizeof gives
// the full length to compare and to skip.
constexpr char kExifId[] = "Exif\0";                       // and a second zero
constexpr char kXmpId[] = "http://ns.adobe.com/xap/1.0/";  // and a zero
constexpr char kPhotoshopId[] = "Photoshop 3.0";           // and a zero

enum : unsigned {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kUndefined = 7,
};

// Numbers 1 to 4 are GPS tags only inside the GPS directory, so they are tested in that walk
// alone.
enum : unsigned {
    kTagImageDescription = 270,
    kTagRating = 18246,
    kTagRatingPercent = 18249,
    kTagExifIfd = 34665,
    kTagGpsIfd = 34853,
    kTagXpTitle = 40091,
    kTagDateTimeOriginal = 36867,
    kTagGpsLatitudeRef = 1,
    kTagGpsLatitude = 2,
    kTagGpsLongitudeRef = 3,
    kTagGpsLongitude = 4,
};

// Bytes per value of a TIFF type. The 0 for an unknown type makes ForEachEntry skip the entry, as
// its extent cannot be worked out.
std::size_t TypeSize(unsigned type) {
    switch (type) {
        case kByte:
        case kAscii:
        case kUndefined:
        case 6: return 1;  // SBYTE
        case kShort:
        case 8: return 2;  // SSHORT
        case kLong:
        case 9:
        case 11: return 4;  // SLONG, FLOAT
        case kRational:
        case 10:
        case 12: return 8;  // SRATIONAL, DOUBLE
        default: return 0;
    }
}

// The TIFF structure inside an EXIF segment, every read checked against its end.
class TiffStructure : private TiffBlock {
public:
    using TiffBlock::TiffBlock;

    // Reads the main directory first and only notes where the EXIF and GPS directories are; those
    // are walked afterwards, each once. Entries of an unexpected type are ignored, and a repeated
    // tag leaves its last usable value.
    void Read(TPictureMetadata& metadata) const {
        if (!Valid()) return;
        const std::size_t ifd0 = U32(4);
        // Zero means no such directory was named; offset 0 is the TIFF header, so no directory can
        // start there.
        std::size_t exifIfd = 0, gpsIfd = 0;
        ForEachEntry(ifd0, [&](unsigned tag, unsigned type, std::size_t count, std::size_t value) {
            switch (tag) {
                case kTagImageDescription:
                    if (type == kAscii) metadata.ImageDescription = Ascii(value, count);
                    break;
                case kTagXpTitle:
                    if (type == kByte || type == kUndefined) metadata.XpTitle = Utf16LeToUtf8(data_ + value, count);
                    break;
                case kTagRating:
                    // The cast keeps the sign: a stored 0xFFFF becomes -1 rather than 65535.
                    if (type == kShort && count >= 1) metadata.Rating = static_cast<std::int16_t>(U16(value));
                    break;
                case kTagRatingPercent:
                    if (type == kShort && count >= 1) metadata.RatingPercent = static_cast<int>(U16(value));
                    break;
                case kTagExifIfd:
                    if (type == kLong && count == 1) exifIfd = U32(value);
                    break;
                case kTagGpsIfd:
                    if (type == kLong && count == 1) gpsIfd = U32(value);
                    break;
                default: break;
            }
        });
        if (exifIfd) {
            ForEachEntry(exifIfd, [&](unsigned tag, unsigned type, std::size_t count, std::size_t value) {
                if (tag == kTagDateTimeOriginal && type == kAscii) metadata.DateTimeOriginal = Ascii(value, count);
            });
        }
        if (gpsIfd) {
            ForEachEntry(gpsIfd, [&](unsigned tag, unsigned type, std::size_t count, std::size_t value) {
                if (tag == kTagGpsLatitudeRef && type == kAscii) metadata.GpsLatitudeRef = Ascii(value, count);
                if (tag == kTagGpsLongitudeRef && type == kAscii) metadata.GpsLongitudeRef = Ascii(value, count);
                if (tag == kTagGpsLatitude && type == kRational) metadata.GpsLatitude = Rationals(value, count);
                if (tag == kTagGpsLongitude && type == kRational) metadata.GpsLongitude = Rationals(value, count);
            });
        }
    }

private:
    // Calls f(tag, type, count, offset of the value) for every entry of the
    // IFD at `ifd` whose value lies inside the data.
    template <typename F>
    void ForEachEntry(std::size_t ifd, F f) const {
        // An offset outside the data just yields no entries, so callers can pass on what the file
        // says unchecked.
        if (ifd > size_ || size_ - ifd < 2) return;
        const std::size_t count = U16(ifd);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = ifd + 2 + 12 * i;
            // A table that runs past the end stops the walk, whereas a bad value further down
            // costs only its own entry.
            if (entry > size_ || size_ - entry < 12) return;
            const unsigned type = U16(entry + 2);
            const std::size_t n = U32(entry + 4);
            const std::size_t unit = TypeSize(type);
            // Dividing instead of multiplying means that n * unit below cannot overflow, whatever
            // count the file claims.
            if (unit == 0 || n > size_ / unit) continue;
            const std::size_t bytes = n * unit;
            // Values of up to four bytes sit in the entry itself; longer ones are found through an
            // offset. Three rationals take 24 bytes, so a latitude is stored elsewhere.
            const std::size_t value = bytes <= 4 ? entry + 8 : U32(entry + 8);
            if (value > size_ || size_ - value < bytes) continue;
            f(U16(entry), type, n, value);
        }
    }

    // Stops at the first zero or after count bytes, so text without a terminator stays inside its
    // value.
    std::string Ascii(std::size_t at, std::size_t count) const {
        const char* text = reinterpret_cast<const char*>(data_ + at);
        return std::string(text, strnlen(text, count));
    }

    // Takes at most three fractions, or fewer if the entry has fewer. ForEachEntry has already
    // checked that all count values of eight bytes lie inside the data.
    std::vector<TRational> Rationals(std::size_t at, std::size_t count) const {
        std::vector<TRational> parts;
        for (std::size_t i = 0; i < count && i < 3; ++i)
            parts.push_back(
                {static_cast<std::uint32_t>(U32(at + 8 * i)), static_cast<std::uint32_t>(U32(at + 8 * i + 4))});
        return parts;
    }
};

// XML text with its five named entities and numeric character references
// replaced.
std::string XmlText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        // The longest reference to a valid code point without padding, "&#1114111;", has its
        // semicolon nine places on, so one further away than ten is taken as unrelated to this
        // ampersand.
        if (end == std::string_view::npos || end - i > 10) {
            out += '&';
            // Only the ampersand is copied and the scan goes on right behind it, so unknown
            // references stay in the text as written.
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        static constexpr struct {
            std::string_view name;
            char c;
        } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (const auto& n : kNamed)
            if (name == n.name) {
                out += n.c;
                done = true;
            }
        if (!done && name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            std::uint32_t c = 0;
            // Refuses "&#x;", which has no digits.
            bool ok = name.size() > (hex ? 2u : 1u);
            for (std::size_t k = hex ? 2 : 1; ok && k < name.size(); ++k) {
                const char d = name[k];
                const int v = d >= '0' && d <= '9'                            ? d - '0'
                              : hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f' ? (d | 0x20) - 'a' + 10
                                                                              : -1;
                // The limit is tested before c grows again: at most 0x10FFFF times 16 plus 15
                // still fits 32 bits. For "&#x41;" c goes 4, then 65.
                ok = v >= 0 && c < 0x110000;
                c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
            }
            // Zero, surrogates and values beyond Unicode are left as literal text; AppendUtf8
            // would not refuse them.
            if (ok && c > 0 && c < 0x110000 && (c < 0xD800 || c >= 0xE000)) {
                AppendUtf8(out, c);
                done = true;
            }
        }
        if (!done) {
            out += '&';
            continue;
        }
        // Moves to the semicolon, which the loop then steps over. Replaced text is not scanned
        // again: "&amp;lt;" gives "&lt;", not "<".
        i = end;
    }
    return out;
}

// Tells a whole name from the start of a longer one, so that "dc:title" is not found in
// "dc:titles".
bool NameEndsAt(std::string_view xml, std::size_t at) {
    return at >= xml.size() || xml[at] == '=' || xml[at] == '>' || xml[at] == '/' || xml[at] == ' ' ||
           xml[at] == '\t' || xml[at] == '\r' || xml[at] == '\n';
}

// The value of the property `name` ("xmp:Rating"): an attribute
// name="value" or name='value', or the text of the element <name>value</name>.
// For a language alternative (<rdf:Alt>), the x-default entry, else the first.
std::optional<std::string> XmpProperty(std::string_view xml, std::string_view name) {
    // Plain text search, not an XML parser: the first occurrence in a usable form wins, and a
    // rejected one resumes the search one character on. A closing tag has a slash before the name
    // and so fits neither form.
    for (std::size_t at = xml.find(name); at != std::string_view::npos; at = xml.find(name, at + 1)) {
        const std::size_t after = at + name.size();
        if (!NameEndsAt(xml, after)) continue;
        if (at > 0 && xml[at - 1] == '<') {
            // The element form.
            const std::size_t open = xml.find('>', after);
            // An element closed in its own tag has no text, but a later occurrence may.
            if (open == std::string_view::npos || xml[open - 1] == '/') continue;
            const std::string close = "</" + std::string(name) + ">";
            const std::size_t end = xml.find(close, open);
            if (end == std::string_view::npos) return std::nullopt;
            std::string_view body = xml.substr(open + 1, end - open - 1);
            if (body.find("<rdf:li") == std::string_view::npos) return XmlText(body);
            std::size_t li = body.find("xml:lang=\"x-default\"");
            if (li == std::string_view::npos) li = body.find("xml:lang='x-default'");
            if (li == std::string_view::npos) li = body.find("<rdf:li");
            // However li was found, it lies inside an opening tag, so the next '>' ends that tag.
            // If there is none, the search for the end fails too, and one test catches both.
            const std::size_t start = body.find('>', li);
            const std::size_t stop = body.find("</rdf:li>", start);
            if (start == std::string_view::npos || stop == std::string_view::npos) return std::nullopt;
            return XmlText(body.substr(start + 1, stop - start - 1));
        }
        // White space must come before the name, or the tail of a longer attribute name would
        // match.
        const bool attribute =
            at > 0 && (xml[at - 1] == ' ' || xml[at - 1] == '\t' || xml[at - 1] == '\r' || xml[at - 1] == '\n');
        if (attribute && after + 1 < xml.size() && xml[after] == '=' &&
            (xml[after + 1] == '"' || xml[after + 1] == '\'')) {
            // Looks for the same quote character that opened the value, so title='a "b" c' keeps
            // its inner quotes.
            const std::size_t end = xml.find(xml[after + 1], after + 2);
            if (end == std::string_view::npos) return std::nullopt;
            return XmlText(xml.substr(after + 2, end - after - 2));
        }
    }
    return std::nullopt;
}

// Reads a whole number at the start of the text, after spaces and one sign; what follows is
// ignored, so "4.5" gives 4. Missing text or text without a leading digit gives nothing.
std::optional<int> SmallInteger(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string_view t = *text;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int value = 0;
    std::size_t digits = 0;
    // Stopping after four digits keeps the value far from overflow.
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9' && digits < 4)
        value = value * 10 + (t[digits++] - '0');
    if (digits == 0) return std::nullopt;
    return negative ? -value : value;
}

// The caption (2:120) of the IPTC record inside a Photoshop segment's
// resource blocks (8BIM, resource 0x0404). Text that is not UTF-8 is taken
// for Latin-1, as older tools wrote it.
void ReadPhotoshopIptc(const std::uint8_t* data, std::size_t size, TPictureMetadata& metadata) {
    std::size_t at = 0;
    // Twelve bytes is the smallest block: signature 4, id 2, empty padded name 2, length 4. Since
    // at never passes size, the subtraction cannot wrap.
    while (size - at >= 12 && std::memcmp(data + at, "8BIM", 4) == 0) {
        const unsigned id = data[at + 4] << 8 | data[at + 5];
        std::size_t p = at + 6;
        const std::size_t nameLength = data[p];
        // Rounds length byte plus name up to even: an empty name takes 2 bytes, one of 3 letters
        // takes 4 and one of 4 letters takes 6.
        p += (nameLength + 2) & ~std::size_t{1};  // length byte and name, padded to even
        if (p > size || size - p < 4) return;
        const std::size_t length =
            static_cast<std::size_t>(data[p]) << 24 | data[p + 1] << 16 | data[p + 2] << 8 | data[p + 3];
        p += 4;
        if (length > size - p) return;
        if (id == 0x0404) {
            const std::uint8_t* iptc = data + p;
            // A data set has a five-byte header: the 0x1C mark, record, number and a two-byte
            // length. The check on n keeps i within length, so the subtraction here cannot wrap
            // either.
            for (std::size_t i = 0; length - i >= 5 && iptc[i] == 0x1C;) {
                const std::size_t n = static_cast<std::size_t>(iptc[i + 3]) << 8 | iptc[i + 4];
                if (n & 0x8000) return;  // an extended length: no caption is that long
                if (n > length - i - 5) return;
                if (iptc[i + 1] == 2 && iptc[i + 2] == 120) {
                    std::string text(reinterpret_cast<const char*>(iptc + i + 5), n);
                    if (!IsValidUtf8(text)) {
                        std::string latin;
                        // Latin-1 bytes equal their code points, so each can be encoded directly:
                        // E9 becomes C3 A9.
                        for (unsigned char c : text) AppendUtf8(latin, c);
                        text = latin;
                    }
                    metadata.IptcCaption = text;
                    // The first caption in the segment wins; without one the walk goes on to the
                    // next block.
                    return;
                }
                i += 5 + n;
            }
        }
        // Block data is padded to even as well: 5 bytes take up 6.
        p += length + (length & 1);
        if (p > size) return;
        at = p;
    }
}

bool StartsWith(const std::vector<std::uint8_t>& body, const char* id, std::size_t n) {
    return body.size() >= n && std::memcmp(body.data(), id, n) == 0;
}

}  // namespace

void ReadExifTiff(const std::uint8_t* data, std::size_t size, TPictureMetadata& metadata) {
    TiffStructure(data, size).Read(metadata);
}

// Each property that is found overwrites its field. For the date, photoshop:DateCreated is looked
// up only if xmp:CreateDate is absent.
void ReadXmpPacket(std::string_view xml, TPictureMetadata& metadata) {
    if (auto date = XmpProperty(xml, "xmp:CreateDate"))
        metadata.XmpDate = *date;
    else if (auto created = XmpProperty(xml, "photoshop:DateCreated"))
        metadata.XmpDate = *created;
    if (auto title = XmpProperty(xml, "dc:title")) metadata.XmpTitle = *title;
    if (auto description = XmpProperty(xml, "dc:description")) metadata.XmpDescription = *description;
    // A rating that is absent or not a number leaves the one an earlier EXIF segment may have set.
    if (auto stars = SmallInteger(XmpProperty(xml, "xmp:Rating"))) metadata.Rating = *stars;
    if (auto percent = SmallInteger(XmpProperty(xml, "MicrosoftPhoto:Rating"))) metadata.RatingPercent = *percent;
}

// Returns false only when the data does not start as a JPEG. Damage or an early end later on still
// gives true, with whatever was read up to there. The structure is not cleared first, so old
// values in it stay unless replaced.
bool ReadJpegMetadata(const ReadAt& read, TPictureMetadata& metadata) {
    std::uint8_t b[2];
    if (read(0, b, 2) != 2 || b[0] != 0xFF || b[1] != 0xD8) return false;
    bool exifSeen = false;
    std::uint64_t at = 2;
    for (;;) {
        if (read(at, b, 1) != 1 || b[0] != 0xFF) return true;
        do {
            ++at;
            if (read(at, b, 1) != 1) return true;
        } while (b[0] == 0xFF);
        const std::uint8_t marker = b[0];
        ++at;
        if (marker == 0xDA || marker == 0xD9 || marker == 0x00) return true;  // scan, end or no marker
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (read(at, b, 2) != 2) return true;
        const std::size_t length = static_cast<std::size_t>(b[0]) << 8 | b[1];
        if (length < 2) return true;
        if (marker == 0xE1 || marker == 0xED) {
            // A segment is loaded whole, at most 65533 bytes; other kinds are passed over by their
            // length without reading the body.
            std::vector<std::uint8_t> body(length - 2);
            if (read(at + 2, body.data(), body.size()) != body.size()) return true;  // cut off
            if (marker == 0xE1 && !exifSeen && StartsWith(body, kExifId, 6)) {
                // Only the first EXIF segment is EXIF data (see ExifOrientation.h).
                exifSeen = true;
                // The TIFF data starts after the six identifier bytes, and its offsets count from
                // there.
                ReadExifTiff(body.data() + 6, body.size() - 6, metadata);
            } else if (marker == 0xE1 && StartsWith(body, kXmpId, sizeof kXmpId)) {
                const char* xml = reinterpret_cast<const char*>(body.data()) + sizeof kXmpId;
                // The packet is passed as a view into body, so it is valid only during this call;
                // the reader stores strings of its own.
                ReadXmpPacket(std::string_view(xml, body.size() - sizeof kXmpId), metadata);
            } else if (marker == 0xED && StartsWith(body, kPhotoshopId, sizeof kPhotoshopId)) {
                ReadPhotoshopIptc(body.data() + sizeof kPhotoshopId, body.size() - sizeof kPhotoshopId, metadata);
            }
        }
        at += length;
    }
}

// Serves the same walk from memory. The lambda keeps just the pointer and size, so the data has to
// stay in place until the call returns.
bool ReadJpegMetadata(const std::uint8_t* data, std::size_t size, TPictureMetadata& metadata) {
    if (!data) return false;
    return ReadJpegMetadata(
        [data, size](std::uint64_t offset, std::uint8_t* into, std::size_t n) -> std::size_t {
            if (offset >= size) return 0;
            // The minimum is taken in 64 bits because offsets are 64-bit even where size_t is not;
            // the result is at most n, so it fits.
            const std::size_t copied = std::min<std::uint64_t>(n, size - offset);
            if (copied > 0) std::memcpy(into, data + offset, copied);
            return copied;
        },
        metadata);
}

}  // namespace savers

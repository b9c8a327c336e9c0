/*
 * Builds JPEG streams for the decoder tests, either by hand from marker segments or by running the
 * cjpeg tool on a synthetic picture. The segment helpers each return finished bytes that cat
 * joins, while Encoder turns coefficients into entropy-coded data that goes between the scan
 * header and the end marker. The same Huffman tables must go to the Encoder and to dht, or the
 * data won't match its header. Further helpers decode a stream with djpeg for comparison and cut
 * or insert segments in an existing stream.
 */
#include "TestStreams.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace jpegtest {

Bytes cat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes soi() { return {0xFF, 0xD8}; }
Bytes eoi() { return {0xFF, 0xD9}; }

// The length field counts its own two bytes but not the marker, so a 2-byte payload gets length 4.
// It is 16 bits wide, high byte first, so a payload must not exceed 65533 bytes.
Bytes segment(std::uint8_t marker, const Bytes& payload) {
    const std::size_t length = payload.size() + 2;
    // Appending to an empty vector: GCC 12 at -O3 flags an insert behind a
    // short initialised one with a false -Warray-bounds.
    return cat({{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)}, payload});
}

// The minor version is fixed at 1, and the two closing zeros declare a thumbnail of 0 by 0, so no
// thumbnail data follows.
Bytes jfif(int major, int units, int xDensity, int yDensity) {
    return segment(0xE0, {'J', 'F', 'I', 'F', 0, static_cast<std::uint8_t>(major), 1, static_cast<std::uint8_t>(units),
                          static_cast<std::uint8_t>(xDensity >> 8), static_cast<std::uint8_t>(xDensity),
                          static_cast<std::uint8_t>(yDensity >> 8), static_cast<std::uint8_t>(yDensity), 0, 0});
}

Bytes adobe(int transform) {
    return segment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, static_cast<std::uint8_t>(transform)});
}

// All 64 entries are equal, so zigzag order doesn't matter. With wide set, the high nibble of the
// first byte announces 16-bit entries, written high byte first; otherwise just the low byte of
// value is stored.
Bytes dqt(int number, int value, bool wide) {
    Bytes payload = {static_cast<std::uint8_t>((wide ? 0x10 : 0) | number)};
    for (int i = 0; i < 64; ++i) {
        if (wide) payload.push_back(static_cast<std::uint8_t>(value >> 8));
        payload.push_back(static_cast<std::uint8_t>(value));
    }
    return segment(0xDB, payload);
}

// Height precedes width in the frame header. Arguments are cut to their field widths without a
// check, so a caller can also build headers a decoder has to refuse.
Bytes sof(int width, int height, const std::vector<FrameComp>& comps, std::uint8_t marker, int precision) {
    Bytes payload = {static_cast<std::uint8_t>(precision), static_cast<std::uint8_t>(height >> 8),
                     static_cast<std::uint8_t>(height),    static_cast<std::uint8_t>(width >> 8),
                     static_cast<std::uint8_t>(width),     static_cast<std::uint8_t>(comps.size())};
    for (const FrameComp& c : comps) {
        payload.push_back(static_cast<std::uint8_t>(c.id));
        payload.push_back(static_cast<std::uint8_t>(c.sampling));
        payload.push_back(static_cast<std::uint8_t>(c.quantTable));
    }
    return segment(marker, payload);
}

Bytes sos(const std::vector<ScanComp>& comps) {
    Bytes payload = {static_cast<std::uint8_t>(comps.size())};
    for (const ScanComp& c : comps) {
        payload.push_back(static_cast<std::uint8_t>(c.id));
        payload.push_back(static_cast<std::uint8_t>(c.tables));
    }
    // A sequential scan covers coefficients 0 to 63 in one pass, with no successive approximation.
    payload.insert(payload.end(), {0, 63, 0});
    return segment(0xDA, payload);
}

Bytes dri(int interval) {
    return segment(0xDD, {static_cast<std::uint8_t>(interval >> 8), static_cast<std::uint8_t>(interval)});
}

// counts[i] is the number of codes of length i + 1, and symbols lists their values in code order.
// Here the symbols are bit sizes of DC differences, 0 to 11.
const HuffTable& standardDc() {
    static const HuffTable table{{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    return table;
}

// An AC symbol holds the run of zeros in its high nibble and the bit size of the next coefficient
// in its low one; 0x00 ends the block and 0xF0 skips 16 zeros.
const HuffTable& standardAc() {
    static const HuffTable table{
        {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
        {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
         0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
         0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
         0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
         0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
         0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
         0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
         0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
         0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
    return table;
}

Bytes dht(int tableClass, int number, const HuffTable& table) {
    Bytes payload = {static_cast<std::uint8_t>((tableClass << 4) | number)};
    for (int c : table.counts) payload.push_back(static_cast<std::uint8_t>(c));
    for (int s : table.symbols) payload.push_back(static_cast<std::uint8_t>(s));
    return segment(0xC4, payload);
}

namespace {
// Result is indexed by symbol and holds code and length; length 0 marks a symbol the table lacks.
// Codes count up within a length and double on moving to the next. In the standard DC table,
// symbol 0 gets 00, symbols 1 to 5 get 010 to 110, and symbol 6 gets 1110.
std::vector<std::pair<std::uint32_t, int>> canonicalCodes(const HuffTable& t) {
    std::vector<std::pair<std::uint32_t, int>> codes(256, {0, 0});
    std::uint32_t code = 0;
    std::size_t index = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int i = 0; i < t.counts[static_cast<std::size_t>(l - 1)]; ++i) {
            codes[static_cast<std::size_t>(t.symbols[index++])] = {code++, l};
        }
        code <<= 1;
    }
    return codes;
}
}  // namespace

Encoder::Encoder(const HuffTable& dc, const HuffTable& ac)
    : dcCodes_(canonicalCodes(dc)), acCodes_(canonicalCodes(ac)) {}

// A zero is stuffed after a 0xFF data byte so that a decoder doesn't take it for the start of a
// marker.
void Encoder::putByte(std::uint8_t b) {
    data.push_back(b);
    if (b == 0xFF) data.push_back(0x00);
}

// Writes the highest bit first. An unfinished byte stays in acc_ and count_ between calls, so
// codes can straddle byte borders.
void Encoder::bits(std::uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) {
        acc_ = (acc_ << 1) | ((value >> i) & 1);
        if (++count_ == 8) {
            putByte(static_cast<std::uint8_t>(acc_));
            acc_ = 0;
            count_ = 0;
        }
    }
}

void Encoder::symbol(bool ac, int s) {
    const auto& code = (ac ? acCodes_ : dcCodes_)[static_cast<std::size_t>(s)];
    if (code.second == 0) throw std::logic_error("symbol not in table");
    bits(code.first, code.second);
}

// Bit length of the magnitude: 0 gives 0, 1 gives 1, and both 10 and -10 give 4.
int Encoder::sizeOf(int v) {
    int magnitude = v < 0 ? -v : v;
    int size = 0;
    while (magnitude > 0) {
        ++size;
        magnitude >>= 1;
    }
    return size;
}

void Encoder::value(int v) {
    const int size = sizeOf(v);
    if (size == 0) return;
    // Negative values are stored offset so that their top bit is 0: with size 2, 3 becomes 11 and
    // -3 becomes -3 + 4 - 1 = 0, written 00.
    bits(static_cast<std::uint32_t>(v < 0 ? v + (1 << size) - 1 : v), size);
}

// The caller passes the DC difference itself, as no predictor is kept here. The ac pairs are
// zigzag position and value; positions must rise within 1 to 63 and values must be non-zero, since
// a zero value would produce a symbol of size 0.
void Encoder::block(int dcDiff, const std::vector<std::pair<int, int>>& ac) {
    symbol(false, sizeOf(dcDiff));
    value(dcDiff);
    int k = 1;
    for (const auto& [position, v] : ac) {
        int run = position - k;
        // A run nibble holds at most 15. Position 20 as the first coefficient gives run 19: one
        // 0xF0 covers 16 zeros and the remaining 3 go into the symbol.
        while (run > 15) {
            symbol(true, 0xF0);
            run -= 16;
        }
        symbol(true, (run << 4) | sizeOf(v));
        value(v);
        k = position + 1;
    }
    // A block whose last coefficient is at position 63 is already full, so an end-of-block code
    // there would be read as part of the next block.
    if (k <= 63) symbol(true, 0x00);
}

void Encoder::flush() {
    // Pads the last byte with 1 bits; on a byte border nothing is written.
    if (count_ > 0) bits(0xFF, 8 - count_);
}

// Pending bits must be flushed first, since markers are byte aligned. The two bytes bypass
// putByte, because a stuffed zero would turn the marker into data.
void Encoder::marker(std::uint8_t code) {
    flush();
    data.push_back(0xFF);
    data.push_back(code);
}

// Returns the pieces unjoined, so a test can swap or drop one before calling cat. Sizes round up
// to whole blocks: 9 by 8 pixels need 2.
std::vector<Bytes> graySegments(int width, int height) {
    Encoder e(standardDc(), standardAc());
    const int blocks = ((width + 7) / 8) * ((height + 7) / 8);
    // With differences of 10 and then 0, the predictor keeps DC at 10 in each block.
    for (int b = 0; b < blocks; ++b) e.block(b == 0 ? 10 : 0, {{1, 3}});
    e.flush();
    return {soi(),
            dqt(0, 2),
            sof(width, height, {{1, 0x11, 0}}),
            dht(0, 0, standardDc()),
            dht(1, 0, standardAc()),
            sos({{1, 0x00}}),
            e.data,
            eoi()};
}

// The same seed gives the same picture. Channel 0 is a horizontal ramp, channel 1 a vertical one
// and channel 2 a pattern of 13 by 11 cells; noise from -20 to 20 is added right of the middle. At
// most 3 channels, as base has no more.
Picture makePicture(int width, int height, int channels, unsigned seed) {
    Picture p{width, height, channels, Bytes(static_cast<std::size_t>(width * height * channels))};
    unsigned state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = static_cast<int>((state >> 16) % 41) - 20;
            const bool edge = ((x / 13) + (y / 11)) % 2 == 0;
            const int base[3] = {x * 255 / (width > 1 ? width - 1 : 1), y * 255 / (height > 1 ? height - 1 : 1),
                                 edge ? 220 : 30};
            for (int c = 0; c < channels; ++c) {
                int v = base[c] + (x > width / 2 ? noise : 0);
                v = v < 0 ? 0 : (v > 255 ? 255 : v);
                p.pixels[static_cast<std::size_t>((y * width + x) * channels + c)] = static_cast<std::uint8_t>(v);
            }
        }
    }
    return p;
}

namespace {
// The process id separates test processes running at once, the counter the calls within one.
std::string tempBase() {
    static int counter = 0;
    return "/tmp/jpegtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

Bytes runCjpeg(const Picture& picture, const std::string& arguments) {
    const std::string base = tempBase();
    const std::string header = (picture.channels == 3 ? "P6\n" : "P5\n") + std::to_string(picture.width) + " " +
                               std::to_string(picture.height) + "\n255\n";
    Bytes file(header.begin(), header.end());
    file.insert(file.end(), picture.pixels.begin(), picture.pixels.end());
    writeFile(base + ".pnm", file);
    // The arguments reach the shell as written, so they must be plain cjpeg options.
    const std::string command = "cjpeg " + arguments + " -outfile " + base + ".jpg " + base + ".pnm";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cjpeg failed: " + command);
    Bytes stream = readFile(base + ".jpg");
    std::remove((base + ".pnm").c_str());
    std::remove((base + ".jpg").c_str());
    return stream;
}

Picture runDjpeg(const Bytes& stream) {
    const std::string base = tempBase();
    writeFile(base + ".jpg", stream);
    // Fast selects the quick integer inverse DCT, and nosmooth repeats chroma samples instead of
    // interpolating them.
    const std::string command = "djpeg -dct fast -nosmooth -pnm -outfile " + base + ".pnm " + base + ".jpg";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("djpeg failed");
    const Bytes file = readFile(base + ".pnm");
    std::remove((base + ".pnm").c_str());
    std::remove((base + ".jpg").c_str());
    // "P6\nW H\n255\n" then the pixels.
    Picture p;
    p.channels = file.at(1) == '6' ? 3 : 1;
    std::size_t at = 2;
    int fields[3] = {0, 0, 0};
    // Reads width, height and the maximum value; the last is parsed just to move past it.
    // Truncated output makes at() throw.
    for (int& f : fields) {
        while (file.at(at) < '0' || file.at(at) > '9') ++at;
        while (file.at(at) >= '0' && file.at(at) <= '9') f = f * 10 + (file[at++] - '0');
    }
    p.width = fields[0];
    p.height = fields[1];
    // Exactly one whitespace byte ends the header. Skipping more could swallow pixels that happen
    // to look like whitespace.
    p.pixels.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 1), file.end());
    return p;
}

Bytes insertAfterSoi(const Bytes& stream, const Bytes& seg) {
    return cat({Bytes(stream.begin(), stream.begin() + 2), seg, Bytes(stream.begin() + 2, stream.end())});
}

// Drops matching segments ahead of the scan header and copies the rest unchanged. The stream must
// start with its two-byte start marker and have segment lengths that stay inside it.
Bytes removeSegments(const Bytes& stream, std::uint8_t marker) {
    Bytes out(stream.begin(), stream.begin() + 2);
    std::size_t at = 2;
    // The walk must end at the scan header, as the entropy-coded data behind it has no length
    // fields to step by.
    while (at + 4 <= stream.size() && stream[at] == 0xFF && stream[at + 1] != 0xDA) {
        const std::size_t length = static_cast<std::size_t>(stream[at + 2] << 8 | stream[at + 3]);
        if (stream[at + 1] != marker)
            out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                       stream.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        // The length leaves out the two marker bytes, so a segment of length 4 takes up 6 bytes.
        at += 2 + length;
    }
    out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(at), stream.end());
    return out;
}

int frameMarker(const Bytes& stream) {
    std::size_t at = 2;
    while (at + 4 <= stream.size() && stream[at] == 0xFF) {
        const int code = stream[at + 1];
        // 0xC4 (Huffman tables) and 0xCC (arithmetic conditioning) lie in the frame marker range
        // but are not frames. Returns 0 if the scan or a break in the segment chain comes first.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xCC) return code;
        if (code == 0xDA) return 0;
        at += 2 + static_cast<std::size_t>(stream[at + 2] << 8 | stream[at + 3]);
    }
    return 0;
}

}  // namespace jpegtest

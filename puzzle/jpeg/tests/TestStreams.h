// Helpers for the decoder tests: hand-made streams (segments and a small
// Huffman encoder), generated pictures and the command-line codec tools.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace jpegtest {

using Bytes = std::vector<std::uint8_t>;

Bytes cat(const std::vector<Bytes>& parts);

// Marker segments.
Bytes soi();
Bytes eoi();
Bytes segment(std::uint8_t marker, const Bytes& payload);  // FF marker, length, payload
Bytes jfif(int major = 1, int units = 1, int xDensity = 72, int yDensity = 72);
Bytes adobe(int transform);
Bytes dqt(int number, int value = 1, bool wide = false);  // every entry = value
struct FrameComp {
    int id;
    int sampling;  // h << 4 | v
    int quantTable;
};
Bytes sof(int width, int height, const std::vector<FrameComp>& comps, std::uint8_t marker = 0xC0, int precision = 8);
struct ScanComp {
    int id;
    int tables;  // dc << 4 | ac
};
Bytes sos(const std::vector<ScanComp>& comps);
Bytes dri(int interval);

// Huffman tables of the JPEG standard's Annex K (luminance).
struct HuffTable {
    std::vector<int> counts;  // 16 entries
    std::vector<int> symbols;
};
const HuffTable& standardDc();
const HuffTable& standardAc();
Bytes dht(int tableClass, int number, const HuffTable& table);

// Writes entropy-coded data with byte stuffing.
class Encoder {
public:
    Encoder(const HuffTable& dc, const HuffTable& ac);
    void bits(std::uint32_t value, int length);
    void symbol(bool ac, int symbol);
    void value(int v);  // size category code is not written, only the bits
    static int sizeOf(int v);
    // A whole block: DC difference, then (zig-zag position, value) pairs in
    // increasing order, then an end-of-block unless the last sits at 63.
    void block(int dcDiff, const std::vector<std::pair<int, int>>& ac = {});
    // Pads with 1-bits to a byte boundary.
    void flush();
    void marker(std::uint8_t code);  // flushes, then FF code
    Bytes data;

private:
    std::vector<std::pair<std::uint32_t, int>> dcCodes_, acCodes_;
    std::uint32_t acc_ = 0;
    int count_ = 0;
    void putByte(std::uint8_t b);
};

// The segments of a small valid gray stream (8x8 unless told), in order.
enum GraySegment { kSoi, kDqt, kSof, kDhtDc, kDhtAc, kSos, kData, kEoi };
std::vector<Bytes> graySegments(int width = 8, int height = 8);

// Deterministic test picture with smooth areas, edges and noise.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    Bytes pixels;
};
Picture makePicture(int width, int height, int channels, unsigned seed = 1);

// Runs cjpeg over the picture with extra arguments; returns the stream.
Bytes runCjpeg(const Picture& picture, const std::string& arguments);
// Runs djpeg -dct fast -nosmooth on a stream; returns the decoded picture.
Picture runDjpeg(const Bytes& stream);

// Inserts a segment right after the start-of-image marker.
Bytes insertAfterSoi(const Bytes& stream, const Bytes& segment);
// Removes every segment with this marker code that precedes the scan.
Bytes removeSegments(const Bytes& stream, std::uint8_t marker);
// The marker code of the frame header (0xC0, 0xC1, ...), 0 when none.
int frameMarker(const Bytes& stream);

}  // namespace jpegtest

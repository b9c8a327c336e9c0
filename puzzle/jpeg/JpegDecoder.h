// The puzzle's JPEG decoder: one frame, sequential Huffman coding (SOF0/SOF1),
// 8-bit samples, one or three components in one scan, optional restart
// intervals. Everything else fails with Ostrel::Error ("Jpeg error").
//
// Use:
//     Ostrel::MemoryByteSource source(data, size);
//     unsigned width = 0, height = 0;
//     bool colour = false;
//     auto decoder = Ostrel::createJpegDecoder(source, &width, &height, &colour);
//     for (unsigned y = 0; y < height; ++y) {
//         const std::uint8_t* row = decoder->nextRow();  // rowBytes() bytes
//         ...                                           // first width pixels are the picture
//     }
// Rows come top row first. A colour row holds paddedWidth() pixels of red,
// green, blue; a gray row paddedWidth() bytes. Each returned row stays valid
// until the next call of nextRow(). Every failure, in createJpegDecoder or in
// nextRow(), throws Ostrel::Error; a decoder that has thrown is only destroyed.
//
// Memory: one MCU row of coefficients, samples and output rows, whatever the
// header says: at most about 38 MB for the largest frame (65535 x 65535 pixels,
// sampling factors up to 4); the input goes through ByteSource's 1 KB buffer.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ByteSource.h"
#include "HuffmanDecoder.h"
#include "JpegError.h"

namespace Ostrel {

// Something that delivers decoded rows one at a time, top row first.
class RowSource {
public:
    virtual ~RowSource();
    virtual const std::uint8_t* nextRow() = 0;
};

struct QuantTable {
    std::array<std::uint16_t, 64> values{};  // natural order
    int precision = 8;                       // 8 or 16
};

// For each pixel of an MCU (row-major, mcuHeight x mcuWidth) the index,
// relative to the MCU's start, of the sample it takes from one component.
struct SampleMap {
    std::vector<std::int32_t> index;
};

struct FrameComponent {
    int id = 0;
    int h = 0;
    int v = 0;
    int quantTable = 0;
    int blocksPerMcu = 0;
    int firstBlock = 0;
    unsigned compWidth = 0;
    unsigned compHeight = 0;
    unsigned widthInBlocks = 0;
    unsigned heightInBlocks = 0;
    SampleMap map;
    std::array<std::int32_t, 64> dequant{};  // quantValue[i] * aanScale[i], natural order
    // The map split in two: entry (y, x) = rowOffset[y] + columnOffset[x].
    std::vector<std::int32_t> rowOffset;
    std::vector<std::int32_t> columnOffset;
    int columnRepeat = 0;  // maxH / h when that divides evenly, else 0
};

class JpegDecoder;

// Parses the stream up to its scan and sets up decoding. Each result pointer
// may be null. densityUnits: 0 no JFIF segment, 1 aspect ratio only, 2 dots
// per inch, 3 dots per centimetre. Returns null when the decoder object cannot
// be allocated; throws Error for a stream it cannot decode. The source must
// outlive the decoder.
std::unique_ptr<JpegDecoder> createJpegDecoder(ByteSource& source, unsigned* width = nullptr,
                                               unsigned* height = nullptr, bool* isColour = nullptr,
                                               int* densityUnits = nullptr, std::uint16_t* xDensity = nullptr,
                                               std::uint16_t* yDensity = nullptr);

class JpegDecoder final : public RowSource, private McuSink {
public:
    ~JpegDecoder() override;
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // The next row, top row first; Error after height() rows.
    const std::uint8_t* nextRow() override;

    unsigned width() const { return width_; }
    unsigned height() const { return height_; }
    bool isColour() const { return isColour_; }
    // Pixels in a returned row: width() rounded up to the MCU width.
    unsigned paddedWidth() const { return paddedWidth_; }
    // 3 (red, green, blue) for a colour stream, 1 for gray.
    unsigned bytesPerPixel() const { return static_cast<unsigned>(componentCount_); }
    std::size_t rowBytes() const { return rowBytes_; }
    int densityUnits() const { return densityUnits_; }
    std::uint16_t xDensity() const { return xDensity_; }
    std::uint16_t yDensity() const { return yDensity_; }

private:
    friend std::unique_ptr<JpegDecoder> createJpegDecoder(ByteSource&, unsigned*, unsigned*, bool*, int*,
                                                          std::uint16_t*, std::uint16_t*);
    enum class Output { ConvertYCbCr, CopyComponents, CopyGray };

    explicit JpegDecoder(ByteSource& source) : source_(&source) {}
    void construct(unsigned* width, unsigned* height, bool* isColour, int* densityUnits, std::uint16_t* xDensity,
                   std::uint16_t* yDensity);
    void markerLoop();
    void readFrameHeader();
    void readHuffmanTables();
    void readQuantTables();
    void readRestartInterval();
    void readJfifSegment();
    void readAdobeSegment();
    void skipSegment();
    void skipBytes(std::uint16_t count);
    void setUpGeometry();
    void readScanHeader();
    void setUpOutput();
    void decodeMcuRow();
    // Transforms MCU m and clears its coefficients for the next row.
    void mcuDecoded(int mcuIndex) override;
    void buildLine(const FrameComponent& component, unsigned y, std::uint8_t* line) const;
    void convertYCbCr();
    void copyComponents();
    void copyGray();

    bool jfifSeen_ = false;
    bool frameSeen_ = false;
    bool adobeSeen_ = false;
    int adobeTransform_ = 0;
    ByteSource* source_;
    unsigned width_ = 0;
    unsigned height_ = 0;
    bool isColour_ = false;
    std::uint16_t xDensity_ = 0;
    std::uint16_t yDensity_ = 0;
    int densityUnits_ = 0;
    std::uint16_t restartInterval_ = 0;
    bool convertColour_ = true;
    int componentCount_ = 0;
    std::array<FrameComponent, 8> components_{};
    int maxH_ = 0;
    int maxV_ = 0;
    std::array<std::unique_ptr<HuffmanTableDef>, 4> dcTables_;
    std::array<std::unique_ptr<HuffmanTableDef>, 4> acTables_;
    std::array<std::unique_ptr<QuantTable>, 4> quantTables_;

    unsigned paddedWidth_ = 0;
    unsigned paddedHeight_ = 0;
    unsigned mcuWidth_ = 0;
    unsigned mcuHeight_ = 0;
    unsigned mcusPerRow_ = 0;
    unsigned mcuRows_ = 0;
    int blocksPerMcu_ = 0;
    int coefficientsPerMcu_ = 0;
    std::size_t rowBytes_ = 0;

    std::vector<std::int32_t> coefficients_;  // one MCU row, dequantised as decoded
    std::vector<std::uint8_t> samples_;       // the same places after the IDCT
    std::unique_ptr<EntropyDecoder> entropy_;
    unsigned mcusTransformed_ = 0;  // in the MCU row being decoded
    unsigned batchStart_ = 0;
    unsigned batchEnd_ = 0;
    unsigned nextRowIndex_ = 0;
    std::vector<std::uint8_t> rows_;   // mcuHeight rows of rowBytes
    std::vector<std::uint8_t> lines_;  // one upsampled row per component
    Output output_ = Output::CopyGray;
};

}  // namespace Ostrel

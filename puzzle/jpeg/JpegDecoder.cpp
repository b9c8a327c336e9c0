/*
 * Decodes sequential Huffman-coded JPEG data with one or three components and hands out pixel rows
 * on demand. construct reads the markers up to the first scan, derives the MCU layout, builds the
 * entropy decoder and prepares the lookups for the output format. After that nextRow decodes one
 * row of MCUs at a time: coefficients go into coefficients_, mcuDecoded transforms them into
 * samples_, and one of three output routines writes interleaved pixels to rows_. These buffers
 * hold a single MCU row and are reused for the next one. Malformed input is reported by throwing
 * Error.
 */
#include "JpegDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ColourConvert.h"
#include "Idct.h"

namespace Ostrel {

RowSource::~RowSource() = default;

// A null result means that the decoder object itself could not be allocated. Malformed data
// instead throws Error out of construct, and the unique_ptr then frees the partly set up decoder.
std::unique_ptr<JpegDecoder> createJpegDecoder(ByteSource& source, unsigned* width, unsigned* height, bool* isColour,
                                               int* densityUnits, std::uint16_t* xDensity, std::uint16_t* yDensity) {
    std::unique_ptr<JpegDecoder> decoder(new (std::nothrow) JpegDecoder(source));
    if (!decoder) return nullptr;
    decoder->construct(width, height, isColour, densityUnits, xDensity, yDensity);
    return decoder;
}

JpegDecoder::~JpegDecoder() = default;

void JpegDecoder::construct(unsigned* width, unsigned* height, bool* isColour, int* densityUnits,
                            std::uint16_t* xDensity, std::uint16_t* yDensity) {
    if (source_->readByte() != 0xFF || source_->readByte() != 0xD8) throw Error();
    markerLoop();
    // markerLoop also returns at an end-of-image marker, which can come before any frame header.
    if (!frameSeen_) throw Error();
    // readFrameHeader accepts up to 8 components; the limit to 1 or 3 is applied here.
    if (componentCount_ == 1) {
        isColour_ = false;
    } else if (componentCount_ == 3) {
        isColour_ = true;
        // Stored as RGB only when a JFIF segment says so through Adobe's
        // transform 0, or, without an Adobe segment, through the ids R, G, B.
        if (jfifSeen_) {
            if (adobeSeen_) {
                if (adobeTransform_ == 0) convertColour_ = false;
            } else if (components_[0].id == 'R' && components_[1].id == 'G' && components_[2].id == 'B') {
                convertColour_ = false;
            }
        }
    } else {
        throw Error();
    }
    // Each pointer may be null. The values are stored before the scan header is read, so they can
    // already be set when a later step throws.
    if (width) *width = width_;
    if (height) *height = height_;
    if (isColour) *isColour = isColour_;
    if (densityUnits) *densityUnits = densityUnits_;
    if (xDensity) *xDensity = xDensity_;
    if (yDensity) *yDensity = yDensity_;

    // The order matters: readScanHeader passes on the block layout computed by setUpGeometry, and
    // setUpOutput needs the MCU size and the colour decision made above.
    setUpGeometry();
    readScanHeader();
    setUpOutput();
}

// Handles segments until a scan or the end of the image begins, and leaves that marker unread for
// the caller. Tables may come in any order and may precede or follow the frame header, because
// they are looked up only in readScanHeader.
void JpegDecoder::markerLoop() {
    for (;;) {
        const std::uint8_t code = findMarker(*source_);
        switch (code) {
            case 0xC0:
            case 0xC1: readFrameHeader(); break;
            case 0xC4: readHuffmanTables(); break;
            case 0xDB: readQuantTables(); break;
            case 0xDD: readRestartInterval(); break;
            case 0xE0: readJfifSegment(); break;
            case 0xEE: readAdobeSegment(); break;
            case 0xCC:
            case 0xE1:
            case 0xE2:
            case 0xE3:
            case 0xE4:
            case 0xE5:
            case 0xE6:
            case 0xE7:
            case 0xE8:
            case 0xE9:
            case 0xEA:
            case 0xEB:
            case 0xEC:
            case 0xED:
            case 0xEF:
            case 0xFE: skipSegment(); break;
            case 0xDA:
                if (!frameSeen_) throw Error();
                // Pushed back last byte first, so that the next reads yield 0xFF and then 0xDA,
                // which readScanHeader checks again.
                source_->unreadByte(0xDA);
                source_->unreadByte(0xFF);
                return;
            case 0xD9:
                // If a frame was seen, readScanHeader finds this marker in place of a scan and
                // throws.
                source_->unreadByte(0xD9);
                source_->unreadByte(0xFF);
                return;
            // Other frame types end up here, for example progressive ones (0xC2).
            default: throw Error();
        }
    }
}

void JpegDecoder::readFrameHeader() {
    if (frameSeen_) throw Error();
    const unsigned length = source_->readWord();
    if (source_->readByte() != 8) throw Error();
    height_ = source_->readWord();
    width_ = source_->readWord();
    componentCount_ = source_->readByte();
    // The length covers itself (2 bytes), precision, height, width and component count (6 bytes)
    // and 3 bytes per component, so three components need exactly 17.
    if (width_ == 0 || height_ == 0 || componentCount_ == 0 || componentCount_ > 8 ||
        length != 3u * static_cast<unsigned>(componentCount_) + 8u)
        throw Error();
    for (int i = 0; i < componentCount_; ++i) {
        FrameComponent& c = components_[static_cast<std::size_t>(i)];
        c.id = source_->readByte();
        const std::uint8_t sampling = source_->readByte();
        // The high nibble is horizontal and the low one vertical: 0x21 means two blocks across and
        // one down in each MCU.
        c.h = sampling >> 4;
        c.v = sampling & 0x0F;
        c.quantTable = source_->readByte();
        // A factor of 0 makes no sense and would leave the component without blocks.
        if (c.h == 0 || c.v == 0 || c.h > 4 || c.v > 4 || c.quantTable > 3) throw Error();
    }
    frameSeen_ = true;
}

// Reads one or more tables from a single segment. The segment length includes its own two bytes,
// hence the - 2.
void JpegDecoder::readHuffmanTables() {
    auto remaining = static_cast<std::uint16_t>(source_->readWord() - 2);
    while (remaining != 0) {
        const std::uint8_t classAndNumber = source_->readByte();
        auto tableDef = std::make_unique<HuffmanTableDef>();
        unsigned sum = 0;
        for (int l = 1; l <= 16; ++l) {
            tableDef->counts[static_cast<std::size_t>(l)] = source_->readByte();
            sum += tableDef->counts[static_cast<std::size_t>(l)];
        }
        // Checked before any symbol is stored, so at most 255 are written to the table.
        if (sum >= 256) throw Error();
        for (unsigned i = 0; i < sum; ++i) tableDef->symbols[i] = source_->readByte();
        // One byte for class and number, 16 counts, then the symbols.
        tableDef->consumed = 17 + sum;
        const int number = classAndNumber & 0x0F;
        if (number > 3) throw Error();
        // Bit 4 selects the class: 0x11 is AC table 1, 0x01 is DC table 1.
        auto& slot = (classAndNumber & 0x10) != 0 ? acTables_[static_cast<std::size_t>(number)]
                                                  : dcTables_[static_cast<std::size_t>(number)];
        // A later definition replaces and frees an earlier one in the same slot. Raw pointers to
        // the tables are taken only in readScanHeader, after the marker loop has ended, so none is
        // left pointing at a freed table.
        slot = std::move(tableDef);
        remaining = static_cast<std::uint16_t>(remaining - (17 + sum));
    }
}

void JpegDecoder::readQuantTables() {
    auto remaining = static_cast<std::uint16_t>(source_->readWord() - 2);
    while (remaining != 0) {
        const std::uint8_t precisionAndNumber = source_->readByte();
        const bool wide = (precisionAndNumber >> 4) != 0;
        auto table = std::make_unique<QuantTable>();
        table->precision = wide ? 16 : 8;
        for (int k = 0; k < 64; ++k) {
            // The file stores the values in zigzag order. They are put into natural order here so
            // that index k matches aanScale[k] when the two are multiplied.
            table->values[kZigZag[static_cast<std::size_t>(k)]] = wide ? source_->readWord() : source_->readByte();
        }
        const int number = precisionAndNumber & 0x0F;
        if (number > 3) throw Error();
        quantTables_[static_cast<std::size_t>(number)] = std::move(table);
        // One byte for precision and number plus 64 values of two bytes or one.
        remaining = static_cast<std::uint16_t>(remaining - (wide ? 129 : 65));
    }
}

void JpegDecoder::readRestartInterval() {
    if (static_cast<std::int16_t>(source_->readWord()) != 4) throw Error();
    restartInterval_ = source_->readWord();
}

void JpegDecoder::readJfifSegment() {
    auto remaining = static_cast<std::uint16_t>(source_->readWord() - 2);
    // 14 bytes are the 5-byte identifier and the 9 bytes of fixed fields read below. A shorter
    // segment, or one with another identifier, is skipped without error.
    if (remaining >= 14) {
        std::uint8_t id[5];
        for (auto& b : id) b = source_->readByte();
        remaining = static_cast<std::uint16_t>(remaining - 5);
        // Five bytes are compared, so the terminating zero of the identifier must be present as
        // well.
        if (std::memcmp(id, "JFIF", 5) == 0) {
            if (jfifSeen_) throw Error();
            if (source_->readByte() != 1) throw Error();
            source_->readByte();  // minor version
            const std::uint8_t units = source_->readByte();
            // Units 0, 1 and 2 are stored as 1, 2 and 3; other values leave densityUnits_ as it
            // was.
            if (units <= 2) densityUnits_ = units + 1;
            xDensity_ = source_->readWord();
            yDensity_ = source_->readWord();
            source_->readByte();  // thumbnail width
            source_->readByte();  // thumbnail height
            jfifSeen_ = true;
            remaining = static_cast<std::uint16_t>(remaining - 9);
        }
    }
    // Skips what is left, such as thumbnail pixels after the fixed fields.
    skipBytes(remaining);
}

void JpegDecoder::readAdobeSegment() {
    // Once an Adobe segment has been accepted, any further segment with this marker is an error,
    // whatever its identifier.
    if (adobeSeen_) throw Error();
    auto remaining = static_cast<std::uint16_t>(source_->readWord() - 2);
    // 5 bytes of identifier and 7 bytes of fields, of which only the transform is kept; construct
    // uses it to choose between YCbCr and RGB.
    if (remaining >= 12) {
        std::uint8_t id[5];
        for (auto& b : id) b = source_->readByte();
        remaining = static_cast<std::uint16_t>(remaining - 5);
        if (std::memcmp(id, "Adobe", 5) == 0) {
            source_->readWord();  // version
            source_->readWord();  // flags 0
            source_->readWord();  // flags 1
            adobeTransform_ = source_->readByte();
            adobeSeen_ = true;
            remaining = static_cast<std::uint16_t>(remaining - 7);
        }
    }
    skipBytes(remaining);
}

void JpegDecoder::skipSegment() {
    const std::uint16_t length = source_->readWord();
    if (length == 2) return;
    skipBytes(static_cast<std::uint16_t>(length - 2));
}

// Drops whole buffered stretches at a time. With 100 bytes to skip and 30 buffered, the first step
// takes 30, then one readByte refills the buffer and leaves 69 to go.
void JpegDecoder::skipBytes(std::uint16_t count) {
    while (count > 0) {
        if (source_->buffered() == 0) {
            source_->readByte();  // refills, or throws at the end of the data
            --count;
            continue;
        }
        const std::size_t step = std::min<std::size_t>(count, source_->buffered());
        source_->skipBuffered(step);
        count = static_cast<std::uint16_t>(count - step);
    }
}

void JpegDecoder::setUpGeometry() {
    // With one component the sampling factors have no effect on the layout, so a file declaring
    // 2x2 is treated as 1x1. The MCU is then a single 8x8 block, which copyGray relies on.
    if (componentCount_ == 1) {
        components_[0].h = 1;
        components_[0].v = 1;
    }
    maxH_ = 1;
    maxV_ = 1;
    for (int i = 0; i < componentCount_; ++i) {
        maxH_ = std::max(maxH_, components_[static_cast<std::size_t>(i)].h);
        maxV_ = std::max(maxV_, components_[static_cast<std::size_t>(i)].v);
    }
    mcuWidth_ = 8u * static_cast<unsigned>(maxH_);
    mcuHeight_ = 8u * static_cast<unsigned>(maxV_);
    // Rounds up to whole MCUs: a width of 100 with 16-pixel MCUs is padded to 112, which makes 7
    // MCUs per row.
    paddedWidth_ = (width_ + mcuWidth_ - 1) / mcuWidth_ * mcuWidth_;
    paddedHeight_ = (height_ + mcuHeight_ - 1) / mcuHeight_ * mcuHeight_;
    mcusPerRow_ = paddedWidth_ / mcuWidth_;
    mcuRows_ = paddedHeight_ / mcuHeight_;
    blocksPerMcu_ = 0;
    for (int i = 0; i < componentCount_; ++i) {
        FrameComponent& c = components_[static_cast<std::size_t>(i)];
        const auto h = static_cast<unsigned>(c.h);
        const auto v = static_cast<unsigned>(c.v);
        c.blocksPerMcu = c.h * c.v;
        // Blocks are numbered through the MCU in frame order. With 2x2 luma and 1x1 chroma, luma
        // has blocks 0..3, the second component block 4 and the third block 5, so an MCU holds 6 *
        // 64 = 384 coefficients.
        c.firstBlock = blocksPerMcu_;
        blocksPerMcu_ += c.blocksPerMcu;
        // The component's own size without MCU padding, rounded up: a half-width component of a
        // 101-pixel image is 51 samples wide and takes 7 blocks. These block counts are used when
        // a scan has a single component.
        c.compWidth = (h * width_ + static_cast<unsigned>(maxH_) - 1) / static_cast<unsigned>(maxH_);
        c.compHeight = (v * height_ + static_cast<unsigned>(maxV_) - 1) / static_cast<unsigned>(maxV_);
        c.widthInBlocks = (c.compWidth + 7) / 8;
        c.heightInBlocks = (c.compHeight + 7) / 8;
    }
    coefficientsPerMcu_ = 64 * blocksPerMcu_;
    if (mcuHeight_ > 32) throw Error();
    const std::size_t coefficientCount =
        static_cast<std::size_t>(mcusPerRow_) * static_cast<std::size_t>(coefficientsPerMcu_);
    // Must start as all zero, since decodeMcuRow expects a cleared buffer on its first call too.
    coefficients_.assign(coefficientCount, 0);
    samples_.assign(coefficientCount, 0);
    // Rows use the padded width, so a row from nextRow has extra pixels on the right when width_
    // is not a multiple of the MCU width.
    rowBytes_ = static_cast<std::size_t>(paddedWidth_) * static_cast<std::size_t>(componentCount_);
    rows_.assign(rowBytes_ * mcuHeight_, 0);
}

void JpegDecoder::readScanHeader() {
    if (source_->readByte() != 0xFF || source_->readByte() != 0xDA) throw Error();
    const unsigned length = source_->readWord();
    const int n = source_->readByte();
    // Length, component count and the three trailing bytes take 6 bytes, and each component takes
    // 2, so three components need exactly 12.
    if (length != 2u * static_cast<unsigned>(n) + 6u || n < 1 || n > 4) throw Error();
    std::array<int, 4> frameIndex{};
    std::array<int, 4> dcTable{};
    std::array<int, 4> acTable{};
    for (int i = 0; i < n; ++i) {
        const int id = source_->readByte();
        int found = -1;
        // Searches from the end, so if several components share an id, the last one is used.
        for (int j = componentCount_ - 1; j >= 0; --j) {
            if (components_[static_cast<std::size_t>(j)].id == id) {
                found = j;
                break;
            }
        }
        if (found < 0) throw Error();
        const std::uint8_t tables = source_->readByte();
        // The high nibble is the DC table and the low nibble the AC table. A value of 64 or more
        // means a DC number above 3.
        if (tables >= 64 || (tables & 0x0F) > 3) throw Error();
        frameIndex[static_cast<std::size_t>(i)] = found;
        dcTable[static_cast<std::size_t>(i)] = tables >> 4;
        acTable[static_cast<std::size_t>(i)] = tables & 0x0F;
    }
    source_->readByte();  // spectral start
    source_->readByte();  // spectral end
    source_->readByte();  // successive approximation
    // The scan has to contain every component of the frame, so an image whose components are
    // spread over several scans is rejected here.
    if (n != componentCount_) throw Error();

    for (int i = 0; i < n; ++i) {
        FrameComponent& c = components_[static_cast<std::size_t>(frameIndex[static_cast<std::size_t>(i)])];
        const QuantTable* q = quantTables_[static_cast<std::size_t>(c.quantTable)].get();
        if (q == nullptr) throw Error();
        // Folds the transform's scaling into dequantisation, so each coefficient needs one
        // multiplication. A DC quantiser of 16 becomes 16 * 8192 = 131072; a coefficient of 5 then
        // gives 655360, which descale turns into 138. The largest entry, 65535 * 15760, still fits
        // in 32 signed bits.
        for (std::size_t k = 0; k < 64; ++k) c.dequant[k] = static_cast<std::int32_t>(q->values[k]) * aanScale[k];
    }

    // Plain pointers only; dcTables_ and acTables_ keep ownership. A table that was never defined
    // is passed on as null.
    HuffmanSlots slots;
    for (std::size_t t = 0; t < 4; ++t) {
        slots.dc[t] = dcTables_[t].get();
        slots.ac[t] = acTables_[t].get();
    }
    if (n == 1) {
        const FrameComponent& c = components_[static_cast<std::size_t>(frameIndex[0])];
        entropy_ = std::make_unique<SingleComponentScanDecoder>(
            coefficientsPerMcu_, static_cast<int>(c.widthInBlocks), static_cast<int>(c.heightInBlocks),
            c.firstBlock * 64, c.h, c.v, dcTable[0], acTable[0], c.dequant.data(), slots, *source_, restartInterval_);
    } else {
        std::array<ScanComponent, 4> scan{};
        for (int i = 0; i < n; ++i) {
            const FrameComponent& c = components_[static_cast<std::size_t>(frameIndex[static_cast<std::size_t>(i)])];
            // The block offset comes from the frame layout and not from the scan order, so a scan
            // may list its components in a different order than the frame header.
            scan[static_cast<std::size_t>(i)] = {c.firstBlock * 64,
                                                 c.blocksPerMcu,
                                                 i,
                                                 dcTable[static_cast<std::size_t>(i)],
                                                 acTable[static_cast<std::size_t>(i)],
                                                 c.dequant.data()};
        }
        entropy_ = std::make_unique<InterleavedScanDecoder>(coefficientsPerMcu_, static_cast<int>(mcusPerRow_), n,
                                                            scan.data(), slots, *source_, restartInterval_);
    }
}

void JpegDecoder::setUpOutput() {
    if (!isColour_) {
        output_ = Output::CopyGray;
        return;
    }
    output_ = convertColour_ ? Output::ConvertYCbCr : Output::CopyComponents;
    if (mcuHeight_ > 32) throw Error();
    for (int i = 0; i < componentCount_; ++i) {
        FrameComponent& c = components_[static_cast<std::size_t>(i)];
        c.map.index.resize(static_cast<std::size_t>(mcuHeight_) * mcuWidth_);
        c.rowOffset.resize(mcuHeight_);
        c.columnOffset.resize(mcuWidth_);
        // 1 copies samples and 2 doubles them. 0 marks a ratio that is not whole, such as 3 to 2,
        // and buildLine then looks up each column.
        c.columnRepeat = maxH_ % c.h == 0 ? maxH_ / c.h : 0;
        for (unsigned y = 0; y < mcuHeight_; ++y) {
            // The sample row and column whose centre is nearest the pixel's.
            const int a =
                static_cast<int>((2 * y + 1) * static_cast<unsigned>(c.v) / (2u * static_cast<unsigned>(maxV_)));
            // The block row is a / 8 with c.h blocks in each, and a % 8 is the row inside the
            // block. For 2x2 luma and y = 9, a is 9, so the offset is (0 + 1 * 2) * 64 + 1 * 8 =
            // 136. A 1x1 component beside it has a = 19 / 4 = 4 and stays in its only block.
            c.rowOffset[y] = (c.firstBlock + (a / 8) * c.h) * 64 + (a % 8) * 8;
            for (unsigned x = 0; x < mcuWidth_; ++x) {
                const int b =
                    static_cast<int>((2 * x + 1) * static_cast<unsigned>(c.h) / (2u * static_cast<unsigned>(maxH_)));
                c.columnOffset[x] = (b / 8) * 64 + (b % 8);
                // Equals rowOffset[y] + columnOffset[x]. copyComponents reads this full map, while
                // buildLine uses the two separate offsets.
                c.map.index[y * mcuWidth_ + x] = (c.firstBlock + (a / 8) * c.h + (b / 8)) * 64 + (a % 8) * 8 + (b % 8);
            }
        }
    }
    // Room for one full-width line of each of the three components, used by convertYCbCr.
    lines_.assign(static_cast<std::size_t>(paddedWidth_) * 3, 0);
}

// Returns the next pixel row and decodes a new MCU row when the current batch is used up. With
// height 20 and 16-pixel MCUs, decoding happens for rows 0 and 16. The pointer refers to rows_, so
// its contents last only until the next batch is decoded. Asking for more than height_ rows
// throws.
const std::uint8_t* JpegDecoder::nextRow() {
    if (nextRowIndex_ >= height_) throw Error();
    if (nextRowIndex_ >= batchEnd_) {
        decodeMcuRow();
        batchStart_ = nextRowIndex_;
        // May lie beyond height_; the check at the top keeps the padding rows from being handed
        // out.
        batchEnd_ = nextRowIndex_ + mcuHeight_;
    }
    const std::uint8_t* row = rows_.data() + static_cast<std::size_t>(nextRowIndex_ - batchStart_) * rowBytes_;
    ++nextRowIndex_;
    return row;
}

void JpegDecoder::mcuDecoded(int mcuIndex) {
    // Every block of an MCU goes through the same transform, so taking them
    // MCU by MCU gives the bytes of taking them component by component.
    const std::size_t start = static_cast<std::size_t>(mcuIndex) * static_cast<std::size_t>(coefficientsPerMcu_);
    // Coefficients and samples share one layout, so the same offset serves both buffers.
    std::int32_t* coefficients = coefficients_.data() + start;
    std::uint8_t* samples = samples_.data() + start;
    for (int i = 0; i < componentCount_; ++i) {
        const FrameComponent& c = components_[static_cast<std::size_t>(i)];
        for (int b = 0; b < c.blocksPerMcu; ++b) {
            const std::size_t at = static_cast<std::size_t>(c.firstBlock + b) * 64;
            idctBlock(coefficients + at, samples + at);
        }
    }
    // Restores the all-zero state that the next MCU row starts from.
    std::memset(coefficients, 0, static_cast<std::size_t>(coefficientsPerMcu_) * sizeof(std::int32_t));
    // Assumes MCUs arrive in ascending order, since decodeMcuRow takes everything below this
    // number as done.
    mcusTransformed_ = static_cast<unsigned>(mcuIndex) + 1;
}

void JpegDecoder::decodeMcuRow() {
    // The coefficient buffer is all zero here: each MCU is cleared once transformed.
    mcusTransformed_ = 0;
    entropy_->decodeMcuRow(coefficients_.data(), this);
    // Transforms the MCUs not yet handled when the entropy decoder returns. The output routines
    // read samples_ for the full row, so without this they would pick up samples of the previous
    // MCU row. An MCU with all-zero coefficients comes out as uniform 128.
    for (unsigned m = mcusTransformed_; m < mcusPerRow_; ++m) mcuDecoded(static_cast<int>(m));
    switch (output_) {
        case Output::ConvertYCbCr: convertYCbCr(); break;
        case Output::CopyComponents: copyComponents(); break;
        case Output::CopyGray: copyGray(); break;
    }
}

// Gathers pixel row y of one component across all MCUs and stretches it to full resolution. It
// writes mcuWidth_ bytes per MCU, so line must have room for paddedWidth_ bytes.
void JpegDecoder::buildLine(const FrameComponent& c, unsigned y, std::uint8_t* line) const {
    const auto perMcu = static_cast<std::size_t>(coefficientsPerMcu_);
    const std::uint8_t* source = samples_.data() + c.rowOffset[y];
    for (unsigned m = 0; m < mcusPerRow_; ++m, source += perMcu, line += mcuWidth_) {
        if (c.columnRepeat == 1) {
            // Consecutive blocks are 64 samples apart in the source but 8 pixels apart in the
            // line.
            for (int block = 0; block < c.h; ++block) std::memcpy(line + 8 * block, source + 64 * block, 8);
        } else if (c.columnRepeat == 2) {
            for (int block = 0; block < c.h; ++block) {
#if defined(__SSE2__)
                // Loads just 8 bytes; interleaving them with themselves turns a, b, c into a, a,
                // b, b, c, c.
                const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + 64 * block));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 16 * block), _mm_unpacklo_epi8(eight, eight));
#else
                for (int i = 0; i < 8; ++i)
                    line[16 * block + 2 * i] = line[16 * block + 2 * i + 1] = source[64 * block + i];
#endif
            }
        } else {
            // Covers the remaining ratios, including a repeat of 4, through the offsets from
            // setUpOutput.
            for (unsigned x = 0; x < mcuWidth_; ++x) line[x] = source[c.columnOffset[x]];
        }
    }
}

void JpegDecoder::convertYCbCr() {
    std::uint8_t* luma = lines_.data();
    std::uint8_t* cb = luma + paddedWidth_;
    std::uint8_t* cr = cb + paddedWidth_;
    // Converts the padding rows and columns too, which keeps the loops free of edge cases.
    for (unsigned y = 0; y < mcuHeight_; ++y) {
        buildLine(components_[0], y, luma);
        buildLine(components_[1], y, cb);
        buildLine(components_[2], y, cr);
        convertLine(luma, cb, cr, rows_.data() + y * rowBytes_, paddedWidth_);
    }
}

void JpegDecoder::copyComponents() {
    // The maps are relative to the start of an MCU, so the same three serve every MCU once s has
    // been moved to its samples.
    const std::int32_t* maps[3] = {components_[0].map.index.data(), components_[1].map.index.data(),
                                   components_[2].map.index.data()};
    for (unsigned m = 0; m < mcusPerRow_; ++m) {
        const std::uint8_t* s =
            samples_.data() + static_cast<std::size_t>(m) * static_cast<std::size_t>(coefficientsPerMcu_);
        for (unsigned y = 0; y < mcuHeight_; ++y) {
            std::uint8_t* out = rows_.data() + y * rowBytes_ + static_cast<std::size_t>(m) * mcuWidth_ * 3;
            const std::size_t mapRow = static_cast<std::size_t>(y) * mcuWidth_;
            for (unsigned x = 0; x < mcuWidth_; ++x) {
                for (int c = 0; c < 3; ++c) out[3 * x + static_cast<unsigned>(c)] = s[maps[c][mapRow + x]];
            }
        }
    }
}

// Depends on the 1x1 layout that setUpGeometry forces for one component: each MCU is 64 samples
// and the batch is 8 rows high. Each block row is copied as it is to its place in the line.
void JpegDecoder::copyGray() {
    for (unsigned y = 0; y < 8; ++y) {
        std::uint8_t* out = rows_.data() + y * rowBytes_;
        for (unsigned m = 0; m < mcusPerRow_; ++m) {
            std::memcpy(out + static_cast<std::size_t>(m) * 8,
                        samples_.data() + static_cast<std::size_t>(m) * 64 + y * 8, 8);
        }
    }
}

}  // namespace Ostrel

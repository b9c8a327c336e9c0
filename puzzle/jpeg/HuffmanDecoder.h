// Entropy decoding of the single scan: Huffman tables, the bit reader and the
// two scan decoders that fill one MCU row of coefficients at a time.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "ByteSource.h"

namespace Ostrel {

// A Huffman table as its segment defines it.
struct HuffmanTableDef {
    std::array<std::uint8_t, 17> counts{};    // counts[l]: codes of length l, 1..16
    std::array<std::uint8_t, 256> symbols{};  // first sum(counts) are used
    unsigned consumed = 0;                    // segment bytes: 17 + number of symbols
};

// Decoding tables built from one HuffmanTableDef (canonical code assignment).
struct HuffmanLookup {
    static constexpr int kLookaheadBits = 10;
    static constexpr int kLookaheadSize = 1 << kLookaheadBits;

    std::array<std::uint8_t, 256> symbols{};
    std::array<std::int32_t, 17> valueOffset{};  // [1..16]
    std::array<std::int32_t, 18> maxCode{};      // [1..17]; [17] ends every search
    // Entry e: the code of at most kLookaheadBits bits that e begins with, as
    // (length << 8) | symbol; 0 when no such code exists.
    std::array<std::uint16_t, kLookaheadSize> lookahead{};
    // For AC tables: code and value bits together within kLookaheadBits, as
    // (value << 16) | (run << 8) | total length; 0 when not that short.
    std::array<std::int32_t, kLookaheadSize> fastAc{};

    // Throws Error for a count list that holds more codes than its lengths allow.
    void build(const HuffmanTableDef& tableDef);
};

// Reads entropy-coded bits: 0xFF 0x00 stands for a data byte 0xFF; any other
// marker stops the reader, which never invents bits. The end of the data
// stops it the same way, so a stream cut short fails only at the first
// request for bits that are not there. Oldest bits are the highest ones of
// `bits`; the low 64 - count bits are zero.
class BitReader {
public:
    explicit BitReader(ByteSource& source) : source_(&source) {}
    // Returns the whole bytes still held to the source, newest first, as far as
    // its push-back room allows.
    void giveBackBytes() noexcept;

    // Tops the buffer up to at least 57 bits unless a marker or the end of the
    // data comes first.
    void fill();
    // Skips the fill bits of a partly used byte, then finds the next marker
    // (bytes still held come first, each as it stood in the stream) and
    // returns its code.
    std::uint8_t nextMarker();

    std::uint64_t bits = 0;
    int count = 0;

private:
    ByteSource* source_;
};

// Where one scan component's blocks lie inside an MCU, and its prescaled
// dequantisation table (natural order).
struct ScanComponent {
    int coefficientOffset = 0;  // firstBlock * 64
    int blocksPerMcu = 0;
    int predictorSlot = 0;
    int dcTable = 0;
    int acTable = 0;
    const std::int32_t* dequant = nullptr;
};

// The table slots of the decoder, as the scan decoders see them (null = empty).
struct HuffmanSlots {
    std::array<const HuffmanTableDef*, 4> dc{};
    std::array<const HuffmanTableDef*, 4> ac{};
};

// Told after each MCU that is complete, so its blocks can be transformed
// while they are still in the cache.
class McuSink {
public:
    virtual ~McuSink() = default;
    virtual void mcuDecoded(int mcuIndex) = 0;
};

class EntropyDecoder {
public:
    EntropyDecoder(ByteSource& source, std::uint16_t restartInterval);
    virtual ~EntropyDecoder();
    EntropyDecoder(const EntropyDecoder&) = delete;
    EntropyDecoder& operator=(const EntropyDecoder&) = delete;

    // Decodes the next MCU row into the (zeroed) coefficient buffer. Each
    // coefficient (a signed 16-bit value) is stored already multiplied by its
    // dequantisation entry, as the 32-bit product with wrap-around.
    // The sink, when given, hears of each MCU (in order) once it is complete;
    // a scan decoder may also leave that to the caller after the row.
    virtual void decodeMcuRow(std::int32_t* coefficients, McuSink* sink = nullptr) = 0;
    virtual void resetPredictors() = 0;

protected:
    // Before every MCU (interleaved) or block (single component).
    void restartCheck(BitReader& reader) {
        if (restartInterval_ != 0 && restartsToGo_-- == 1) processRestart(reader);
    }
    // Builds (once) and returns the lookup for a slot; Error for an empty slot.
    static const HuffmanLookup& lookupFor(std::unique_ptr<HuffmanLookup>& slot, const HuffmanTableDef* tableDef);

    BitReader reader_;

private:
    void processRestart(BitReader& reader);

    std::uint16_t restartInterval_;
    std::uint16_t restartsToGo_;
    std::uint8_t nextRestartNumber_ = 0;
};

class InterleavedScanDecoder final : public EntropyDecoder {
public:
    InterleavedScanDecoder(int coefficientsPerMcu, int mcusPerRow, int componentCount, const ScanComponent* components,
                           const HuffmanSlots& slots, ByteSource& source, std::uint16_t restartInterval);
    void decodeMcuRow(std::int32_t* coefficients, McuSink* sink = nullptr) override;
    void resetPredictors() override { predictors_.fill(0); }

private:
    int coefficientsPerMcu_;
    int mcusPerRow_;
    int componentCount_;
    std::array<ScanComponent, 4> components_{};
    std::array<std::unique_ptr<HuffmanLookup>, 4> dcLookups_;
    std::array<std::unique_ptr<HuffmanLookup>, 4> acLookups_;
    std::array<std::int16_t, 4> predictors_{};
};

class SingleComponentScanDecoder final : public EntropyDecoder {
public:
    SingleComponentScanDecoder(int coefficientsPerMcu, int widthInBlocks, int heightInBlocks, int coefficientOffset,
                               int h, int v, int dcTable, int acTable, const std::int32_t* dequant,
                               const HuffmanSlots& slots, ByteSource& source, std::uint16_t restartInterval);
    void decodeMcuRow(std::int32_t* coefficients, McuSink* sink = nullptr) override;
    void resetPredictors() override { predictor_ = 0; }

private:
    int coefficientsPerMcu_;
    int widthInBlocks_;
    int blockRowsLeft_;
    int coefficientOffset_;
    int h_;
    int v_;
    const std::int32_t* dequant_;
    std::unique_ptr<HuffmanLookup> dcLookup_;
    std::unique_ptr<HuffmanLookup> acLookup_;
    std::int16_t predictor_ = 0;
};

// Natural (row-major) position of the k-th coefficient in zig-zag order.
extern const std::array<std::uint8_t, 64> kZigZag;

}  // namespace Ostrel

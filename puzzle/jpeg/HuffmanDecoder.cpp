/*
 * Turns the Huffman-coded bits of a JPEG scan into dequantised 8x8 blocks, one MCU row per call.
 * Table definitions are first expanded into arrays indexed by the next 10 bits, with a
 * length-by-length search for longer codes. Each row works on a local copy of the bit reader and
 * stores it back at the end, while predictors and restart counters live in the decoder and carry
 * over between rows. On destruction the whole bytes read ahead go back to the source, which must
 * therefore outlive the decoder.
 */
#include "HuffmanDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Ostrel {

// Entry 2 is 8, for example: the third coefficient sent belongs at row 1, column 0.
const std::array<std::uint8_t, 64> kZigZag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                              12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                              35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                              58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

namespace {

constexpr int kLook = HuffmanLookup::kLookaheadBits;

// The signed value of s received bits.
inline int extend(int value, int s) { return value < (1 << (s - 1)) ? value + 1 - (1 << s) : value; }

// Shifting left keeps the next unread bit at the top and brings in zeros below, which fill relies
// on when it ORs new bytes in.
inline void consume(BitReader& r, int n) {
    r.bits <<= n;
    r.count -= n;
}

// Canonical search when fewer than 16 bits are left before a marker or the
// end of the data: a code must lie wholly within the bits that exist.
int decodeSymbolShort(BitReader& r, const HuffmanLookup& t) {
    for (int l = 1; l <= 16; ++l) {
        // Bits below count are padding zeros, so a match that used them would be a code that was
        // never sent.
        if (l > r.count) throw Error();
        const int code = static_cast<int>(r.bits >> (64 - l));
        if (code <= t.maxCode[l]) {
            consume(r, l);
            // The offset turns a code into its index among the symbols; the mask keeps that index
            // inside the 256-entry array.
            return t.symbols[static_cast<unsigned>(code - t.valueOffset[l]) & 0xFF];
        }
    }
    throw Error();
}

// Having 16 bits, the longest code length, lets the lookups below run without checking count
// again.
inline int decodeSymbol(BitReader& r, const HuffmanLookup& t) {
    if (r.count < 16) {
        r.fill();
        if (r.count < 16) return decodeSymbolShort(r, t);
    }
    // A real entry is never 0, even for symbol 0, because its length of at least 1 sits in the
    // high byte.
    const unsigned entry = t.lookahead[static_cast<std::size_t>(r.bits >> (64 - kLook))];
    if (entry != 0) {
        consume(r, static_cast<int>(entry >> 8));
        return static_cast<int>(entry & 0xFF);
    }
    // The table has ruled out codes of up to 10 bits, so the search starts at 11.
    for (int l = kLook + 1; l <= 16; ++l) {
        const int code = static_cast<int>(r.bits >> (64 - l));
        if (code <= t.maxCode[l]) {
            consume(r, l);
            return t.symbols[static_cast<unsigned>(code - t.valueOffset[l]) & 0xFF];
        }
    }
    throw Error();
}

// Needs s from 1 to 15: with 0 the shift by 64 - s would be undefined, so callers handle size 0
// themselves.
inline int receiveExtend(BitReader& r, int s) {
    if (r.count < s) {
        r.fill();
        if (r.count < s) throw Error();
    }
    const int value = static_cast<int>(r.bits >> (64 - s));
    consume(r, s);
    // With s = 3, the bits 101 stay 5, while 010 is 2, below 4, and becomes 2 + 1 - 8 = -5.
    return extend(value, s);
}

// coefficient * dequant with 32-bit wrap-around.
inline std::int32_t dequantise(int coefficient, std::int32_t dequant) {
    // The product is formed unsigned because signed overflow would be undefined.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(coefficient) * static_cast<std::uint32_t>(dequant));
}

// One 8x8 block into zeroed natural-order coefficients, dequantised.
inline void decodeBlock(BitReader& r, std::int32_t* out, const HuffmanLookup& dc, const HuffmanLookup& ac,
                        std::int16_t& predictor, const std::int32_t* q) {
    // The mask limits the size to 15, whatever symbol the table holds.
    const int s = decodeSymbol(r, dc) & 0x0F;
    const int diff = s != 0 ? receiveExtend(r, s) : 0;
    // The predictor is a 16-bit quantity and wraps.
    predictor = static_cast<std::int16_t>(static_cast<std::uint16_t>(predictor) + static_cast<std::uint16_t>(diff));
    out[0] = dequantise(predictor, q[0]);

    // k is the zig-zag index of the next coefficient; positions that a run skips keep the zeros
    // the caller put there.
    int k = 1;
    for (;;) {
        if (r.count < 16) r.fill();
        // With fewer than 10 real bits the index would include padding, so decodeSymbol takes over
        // and checks each length against count.
        if (r.count >= kLook) {
            const std::int32_t entry = ac.fastAc[static_cast<std::size_t>(r.bits >> (64 - kLook))];
            if (entry != 0) {
                // One entry covers both code and value bits, so this single step passes over the
                // two together.
                consume(r, entry & 0xFF);
                k += (entry >> 8) & 0xFF;
                // A run that leads past the last coefficient ends the block with nothing stored;
                // its value bits are already consumed, here as in the slower path.
                if (k > 63) return;
                const std::size_t at = kZigZag[static_cast<std::size_t>(k)];
                out[at] = dequantise(static_cast<std::int16_t>(entry >> 16), q[at]);
                if (k >= 63) return;
                ++k;
                continue;
            }
        }
        const int rs = decodeSymbol(r, ac);
        const int size = rs & 0x0F;
        if (size != 0) {
            k += rs >> 4;
            const int value = receiveExtend(r, size);
            if (k > 63) return;
            const std::size_t at = kZigZag[static_cast<std::size_t>(k)];
            out[at] = dequantise(static_cast<std::int16_t>(value), q[at]);
            if (k >= 63) return;
            ++k;
        } else if (rs == 0xF0 && k < 48) {
            // Sixteen zeros without a value. The limit of 48 keeps k at 63 or less; from 48 on,
            // the symbol ends the block instead.
            k += 16;
        } else {
            // Size 0 with any other run ends the block.
            return;
        }
    }
}

}  // namespace

// The first pass sets the search limits for each code length, the second fills the 10-bit tables.
// Take two codes of length 2 and three of length 3: the latter are 4 to 6 and their symbols start
// at index 2, so valueOffset[3] is 2, maxCode[3] is 6, and code 5 finds symbol 3.
void HuffmanLookup::build(const HuffmanTableDef& tableDef) {
    symbols = tableDef.symbols;
    int code = 0;
    int index = 0;
    for (int l = 1; l <= 16; ++l) {
        const int n = tableDef.counts[l];
        if (n > 0) {
            valueOffset[l] = code - index;
            maxCode[l] = code + n - 1;
        } else {
            valueOffset[l] = 0;
            // No code is negative, so a length without codes never matches.
            maxCode[l] = -1;
        }
        code += n;
        index += n;
        // Here code is one past the last code of this length, so equality means that the length is
        // exactly full, which is allowed.
        if (code > (1 << l)) throw Error();  // more codes than l bits can hold
        code <<= 1;
    }
    maxCode[17] = INT_MAX;

    lookahead.fill(0);
    fastAc.fill(0);
    code = 0;
    index = 0;
    for (int l = 1; l <= kLook; ++l) {
        for (int i = 0; i < tableDef.counts[l]; ++i, ++code, ++index) {
            const std::uint8_t symbol = symbols[static_cast<std::size_t>(index)];
            const int shift = kLook - l;
            // Every index that begins with the code gets its entry: code 5 of length 3 fills the
            // 128 places from 640 to 767.
            const int first = code << shift;
            const int size = symbol & 0x0F;
            for (int j = 0; j < (1 << shift); ++j) {
                lookahead[static_cast<std::size_t>(first + j)] = static_cast<std::uint16_t>((l << 8) | symbol);
                // Symbols of size 0 stay out of fastAc, so the end of a block and the run of
                // sixteen zeros go through decodeSymbol.
                if (size != 0 && l + size <= kLook) {
                    // The value bits directly follow the code. For a 2-bit code with symbol 0x12,
                    // shift is 8 and the top two bits of j are the value: 00 gives -3, stored with
                    // run 1 and total length 4.
                    const int raw = (j >> (shift - size)) & ((1 << size) - 1);
                    const auto value = static_cast<std::uint32_t>(extend(raw, size));
                    fastAc[static_cast<std::size_t>(first + j)] = static_cast<std::int32_t>(
                        (value << 16) | static_cast<std::uint32_t>(((symbol >> 4) << 8) | (l + size)));
                }
            }
        }
        code <<= 1;
    }
}

void BitReader::fill() {
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Whole bytes at once while the next eight hold no 0xFF.
    if (count <= 56 && source_->buffered() >= 8) {
        std::uint64_t next;
        std::memcpy(&next, source_->cursor(), 8);
        const std::uint64_t inverted = ~next;
        // A 0xFF byte is zero once inverted, and this expression is nonzero exactly when one of
        // the eight bytes is zero.
        if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
            // With count = 13, six bytes are taken and total becomes 61. The swap puts the first
            // byte of the stream on top, the shift places it below the held bits, and the mask
            // clears the 3 bits of the seventh byte, which stays in the source.
            const int taken = (64 - count) / 8;
            const int total = count + 8 * taken;
            bits = (bits | (__builtin_bswap64(next) >> count)) & (~0ull << (64 - total));
            count = total;
            source_->skipBuffered(static_cast<std::size_t>(taken));
            return;
        }
    }
#endif
    while (count <= 56) {
        if (source_->buffered() == 0 && !source_->refill()) return;  // the data has ended
        const std::uint8_t byte = *source_->cursor();
        source_->skipBuffered(1);
        if (byte == 0xFF) {
            if (source_->buffered() == 0 && !source_->refill()) return;
            if (*source_->cursor() != 0x00) {
                // A marker: leave it in the stream for whoever looks for it.
                source_->unreadByte(0xFF);
                // Later calls meet the same 0xFF and stop here again, so count can only fall until
                // nextMarker is called.
                return;
            }
            // Drops the stuffed 0x00, leaving the 0xFF as data.
            source_->skipBuffered(1);
        }
        bits |= static_cast<std::uint64_t>(byte) << (56 - count);
        count += 8;
    }
}

std::uint8_t BitReader::nextMarker() {
    // Bytes are loaded whole, so the remainder modulo 8 is what is left of the byte in use: count
    // = 29 means 5 fill bits and 3 whole bytes.
    const int partial = count & 7;
    bits <<= partial;
    count -= partial;
    const int whole = count / 8;
    std::array<std::uint8_t, 8> held{};
    bool hasFF = false;
    for (int j = 0; j < whole; ++j) {
        held[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(bits >> (56 - 8 * j));
        hasFF = hasFF || held[static_cast<std::size_t>(j)] == 0xFF;
    }
    bits = 0;
    count = 0;
    // Bytes without 0xFF would only be skipped by the search; others go back
    // as they stood in the stream, a data 0xFF with its 0x00, so that the
    // search never takes one for a marker. It then finds the same marker
    // however far ahead the reader had read.
    if (hasFF) {
        // The last byte put back is the first one read again, so the newest goes first, and a 0x00
        // goes before its 0xFF.
        for (int j = whole - 1; j >= 0; --j) {
            const std::uint8_t byte = held[static_cast<std::size_t>(j)];
            if (byte == 0xFF) source_->unreadByte(0x00);
            source_->unreadByte(byte);
        }
    }
    return findMarker(*source_);
}

void BitReader::giveBackBytes() noexcept {
    const int whole = count / 8;
    try {
        // With count = 21 the newest byte lies at bits 43 to 50 and the next older one at 51 to
        // 58; the 5 bits of the partly used byte are dropped.
        for (int i = 0; i < whole; ++i) source_->unreadByte(static_cast<std::uint8_t>(bits >> (64 - count + 8 * i)));
    } catch (const Error&) {
        // No more room: the rest stays consumed.
    }
    bits = 0;
    count = 0;
}

// The check runs before each unit, the first included, hence the extra one: with an interval of 4
// the counter starts at 5 and reaches 1 before the fifth unit. An interval of 65535 wraps to 0 and
// still comes out right, as the decrement wraps back.
EntropyDecoder::EntropyDecoder(ByteSource& source, std::uint16_t restartInterval)
    : reader_(source),
      restartInterval_(restartInterval),
      restartsToGo_(static_cast<std::uint16_t>(restartInterval + 1)) {}

EntropyDecoder::~EntropyDecoder() { reader_.giveBackBytes(); }

// Components that name the same table number share one lookup. The reference stays valid for as
// long as the slot owns it.
const HuffmanLookup& EntropyDecoder::lookupFor(std::unique_ptr<HuffmanLookup>& slot, const HuffmanTableDef* tableDef) {
    if (tableDef == nullptr) throw Error();
    if (!slot) {
        slot = std::make_unique<HuffmanLookup>();
        slot->build(*tableDef);
    }
    return *slot;
}

void EntropyDecoder::processRestart(BitReader& reader) {
    resetPredictors();
    // Restart markers count 0xD0 to 0xD7 and begin again; one out of turn, or another marker, ends
    // decoding with an Error. The reader passed in must be the row's working copy, since the
    // member is stale during a row.
    if (reader.nextMarker() != 0xD0 + nextRestartNumber_) throw Error();
    restartsToGo_ = restartInterval_;
    nextRestartNumber_ = static_cast<std::uint8_t>((nextRestartNumber_ + 1) & 7);
}

InterleavedScanDecoder::InterleavedScanDecoder(int coefficientsPerMcu, int mcusPerRow, int componentCount,
                                               const ScanComponent* components, const HuffmanSlots& slots,
                                               ByteSource& source, std::uint16_t restartInterval)
    : EntropyDecoder(source, restartInterval),
      coefficientsPerMcu_(coefficientsPerMcu),
      mcusPerRow_(mcusPerRow),
      componentCount_(componentCount) {
    if (componentCount < 1 || componentCount > 4) throw Error();
    for (int i = 0; i < componentCount; ++i) {
        const ScanComponent& c = components[i];
        if (c.dcTable < 0 || c.dcTable > 3 || c.acTable < 0 || c.acTable > 3 || c.predictorSlot < 0 ||
            c.predictorSlot > 3 || c.dequant == nullptr)
            throw Error();
        components_[static_cast<std::size_t>(i)] = c;
        // Building the lookups now means that the row loop can dereference them unchecked and that
        // the definitions are not needed after construction. The dequant tables are only pointed
        // to and must outlive the decoder.
        lookupFor(dcLookups_[static_cast<std::size_t>(c.dcTable)], slots.dc[static_cast<std::size_t>(c.dcTable)]);
        lookupFor(acLookups_[static_cast<std::size_t>(c.acTable)], slots.ac[static_cast<std::size_t>(c.acTable)]);
    }
}

void InterleavedScanDecoder::decodeMcuRow(std::int32_t* coefficients, McuSink* sink) {
    struct Plan {
        int offset;
        int blocks;
        const HuffmanLookup* dc;
        const HuffmanLookup* ac;
        // Points into predictors_, so values carry over to the next row and a reset at a restart
        // is seen here at once.
        std::int16_t* predictor;
        const std::int32_t* dequant;
    };
    std::array<Plan, 4> plan{};
    for (int i = 0; i < componentCount_; ++i) {
        const ScanComponent& c = components_[static_cast<std::size_t>(i)];
        plan[static_cast<std::size_t>(i)] = {c.coefficientOffset,
                                             c.blocksPerMcu,
                                             dcLookups_[static_cast<std::size_t>(c.dcTable)].get(),
                                             acLookups_[static_cast<std::size_t>(c.acTable)].get(),
                                             &predictors_[static_cast<std::size_t>(c.predictorSlot)],
                                             c.dequant};
    }
    BitReader r = reader_;
    for (int m = 0; m < mcusPerRow_; ++m) {
        restartCheck(r);
        std::int32_t* mcu = coefficients + static_cast<std::ptrdiff_t>(m) * coefficientsPerMcu_;
        for (int i = 0; i < componentCount_; ++i) {
            const Plan& p = plan[static_cast<std::size_t>(i)];
            for (int b = 0; b < p.blocks; ++b)
                decodeBlock(r, mcu + p.offset + 64 * b, *p.dc, *p.ac, *p.predictor, p.dequant);
        }
        if (sink != nullptr) sink->mcuDecoded(m);
    }
    // Without this the next row would start from old bits, although the source has already moved
    // on.
    reader_ = r;
}

SingleComponentScanDecoder::SingleComponentScanDecoder(int coefficientsPerMcu, int widthInBlocks, int heightInBlocks,
                                                       int coefficientOffset, int h, int v, int dcTable, int acTable,
                                                       const std::int32_t* dequant, const HuffmanSlots& slots,
                                                       ByteSource& source, std::uint16_t restartInterval)
    : EntropyDecoder(source, restartInterval),
      coefficientsPerMcu_(coefficientsPerMcu),
      widthInBlocks_(widthInBlocks),
      blockRowsLeft_(heightInBlocks),
      coefficientOffset_(coefficientOffset),
      h_(h),
      v_(v),
      dequant_(dequant) {
    // h must be at least 1 because each block's place is found by dividing by it.
    if (dcTable < 0 || dcTable > 3 || acTable < 0 || acTable > 3 || h < 1 || v < 1 || dequant == nullptr) throw Error();
    lookupFor(dcLookup_, slots.dc[static_cast<std::size_t>(dcTable)]);
    lookupFor(acLookup_, slots.ac[static_cast<std::size_t>(acTable)]);
}

// Blocks come in rows across the whole component, so with v above 1 an MCU is complete only in a
// later block row. The sink is not called; the caller handles the MCUs after the row.
void SingleComponentScanDecoder::decodeMcuRow(std::int32_t* coefficients, McuSink*) {
    // A height of 5 blocks with v = 2 gives rows of 2, 2 and 1; blocks below the last row keep
    // their zeros.
    const int rows = std::min(v_, blockRowsLeft_);
    blockRowsLeft_ -= rows;
    BitReader r = reader_;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < widthInBlocks_; ++column) {
            restartCheck(r);
            // With h = 2, column 5 of row 1 falls in MCU 2 as its block 1 * 2 + 1 = 3, which is
            // 192 coefficients past the component's offset.
            const int mcu = column / h_;
            std::int32_t* block = coefficients + static_cast<std::ptrdiff_t>(mcu) * coefficientsPerMcu_ +
                                  coefficientOffset_ + 64 * (row * h_ + column % h_);
            decodeBlock(r, block, *dcLookup_, *acLookup_, predictor_, dequant_);
        }
    }
    reader_ = r;
}

}  // namespace Ostrel

/*
 * Decodes a Huffman-coded sequential JPEG with 8-bit samples and one or three components into rows
 * of bytes, using fixed-point integer arithmetic throughout the sample path. header() must succeed
 * before rows() runs, because it fills the tables, geometry and scan list that rows() reads and
 * leaves the stream at the first entropy-coded byte. From there each MCU row goes through Huffman
 * decoding, dequantization with the inverse DCT, upsampling and optional colour conversion, and
 * its pixel rows are handed to a callback. Both phases share one byte source with a push-back
 * stack, which lets marker parsing and bit reading return bytes they have read too far.
 * Unacceptable input is reported by throwing Fail, which one entry point lets through and the
 * other turns into an outcome.
 */
#include "ReferenceDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace jpegtest {

namespace {

const double kPi = std::acos(-1.0);

// Its own type lets referenceDecodeRows catch rejected streams while other exceptions, such as
// those thrown by a callback, pass through.
struct Fail : std::runtime_error {
    Fail() : std::runtime_error("reference decoder: unexpected stream") {}
};

// Zig-zag order, walked along the anti-diagonals.
std::vector<int> zigZagOrder() {
    // Even diagonals run upwards and odd ones downwards, so the order starts 0, 1, 8, 16, 9, 2.
    // Positions outside the 8x8 block are dropped, which leaves 64 row-major indexes.
    std::vector<int> order;
    for (int s = 0; s < 15; ++s) {
        for (int i = 0; i <= s; ++i) {
            const int row = (s % 2 == 0) ? s - i : i;
            const int col = s - row;
            if (row < 8 && col < 8) order.push_back(row * 8 + col);
        }
    }
    return order;
}

// A canonical Huffman table: counts and symbols come from the stream, and build() derives the
// rest. Codes of up to 8 bits are found by direct lookup; longer ones are found by comparing
// against maxCode length by length. A lookLength of 0 means that no short code starts with those 8
// bits.
struct Huffman {
    int counts[17] = {};
    std::vector<int> symbols;
    bool present = false;
    int maxCode[18] = {};
    int valueOffset[17] = {};
    int lookLength[256] = {};
    int lookSymbol[256] = {};

    bool oversubscribed = false;  // more codes than their lengths allow

    // Needs counts and symbols filled in, with one symbol for each counted code.
    void build() {
        for (int l = 1, code = 0; l <= 16; ++l) {
            code += counts[l];
            // At length l there is room for 1 << l codes, so three codes of length 1 are too many
            // (3 > 2) while two just fit. Returning here keeps the lookup indexes below within
            // their 256 entries; header() later refuses such a table if the scan uses it.
            if (code > (1 << l)) {
                oversubscribed = true;
                return;
            }
            code <<= 1;
        }
        std::vector<int> lengths;
        for (int l = 1; l <= 16; ++l)
            for (int i = 0; i < counts[l]; ++i) lengths.push_back(l);
        std::vector<int> codes(lengths.size());
        int code = 0;
        std::size_t k = 0;
        int length = lengths.empty() ? 0 : lengths[0];
        // Codes of one length are consecutive, and each step to the next length doubles the
        // running code. Two codes of length 2 and one of length 3 become 00, 01 and 100.
        while (k < lengths.size()) {
            while (k < lengths.size() && lengths[k] == length) codes[k++] = code++;
            code <<= 1;
            ++length;
        }
        k = 0;
        for (int l = 1; l <= 16; ++l) {
            if (counts[l] > 0) {
                // The offset turns a code into its symbol index by subtraction. In the example
                // above, length 3 starts with code 4 at index 2, so the offset is 2 and code 4
                // finds symbol 4 - 2 = 2.
                valueOffset[l] = codes[k] - static_cast<int>(k);
                k += static_cast<std::size_t>(counts[l]);
                maxCode[l] = codes[k - 1];
            } else {
                // Codes are not negative, so -1 makes decode() move past a length that has no
                // codes.
                maxCode[l] = -1;
            }
        }
        // A sentinel that ends the search in decode() at length 17, which is then treated as an
        // invalid code.
        maxCode[17] = 0x7FFFFFFF;
        for (std::size_t i = 0; i < lengths.size() && lengths[i] <= 8; ++i) {
            // A short code owns each 8-bit value that begins with it: 100 has shift 5 and fills
            // entries 128 to 159. Lengths ascend, so the loop can stop at the first one above 8.
            const int shift = 8 - lengths[i];
            for (int j = 0; j < (1 << shift); ++j) {
                lookLength[(codes[i] << shift) + j] = lengths[i];
                lookSymbol[(codes[i] << shift) + j] = symbols[i];
            }
        }
    }
};

// One colour component. h and v are its sampling factors, tq its quantization table, and first the
// index of its first block within an MCU. dequant is in row-major order and already includes the
// inverse DCT's scale factors.
struct Component {
    int id, h, v, tq, first = 0, dcTable = 0, acTable = 0;
    int dequant[64] = {};
};

class Reference {
public:
    // Keeps a reference to the stream rather than a copy, so the vector must outlive this object.
    explicit Reference(const std::vector<std::uint8_t>& s) : s_(s) {}

    // Reads every header up to the entropy-coded data.
    ReferenceImage header() {
        if (byte() != 0xFF || byte() != 0xD8) throw Fail();
        bool jfif = false, adobe = false, frame = false;
        int transform = 0;
        for (bool more = true; more;) {
            const int code = findMarker();
            if (code == 0xC0 || code == 0xC1) {
                if (frame) throw Fail();
                const int length = word();
                if (byte() != 8) throw Fail();
                height_ = static_cast<unsigned>(word());
                width_ = static_cast<unsigned>(word());
                const int n = byte();
                // The length must match the component count exactly. Up to 8 components get past
                // this check, but after the marker loop only 1 or 3 are accepted.
                if (width_ == 0 || height_ == 0 || n == 0 || n > 8 || length != 3 * n + 8) throw Fail();
                for (int i = 0; i < n; ++i) {
                    Component c{};
                    c.id = byte();
                    const int hv = byte();
                    c.h = hv >> 4;
                    c.v = hv & 15;
                    c.tq = byte();
                    if (c.h == 0 || c.v == 0 || c.h > 4 || c.v > 4 || c.tq > 3) throw Fail();
                    comps_.push_back(c);
                }
                frame = true;
            } else if (code == 0xC4) {
                // The remaining length is kept in 16 bits and must reach exactly zero. A declared
                // length below 2, or a table that overruns its segment, wraps to a large value, so
                // reading goes on until the count happens to hit zero or a check or the end of the
                // stream throws.
                for (int remaining = (word() - 2) & 0xFFFF; remaining != 0;) {
                    const int tc = byte();
                    Huffman t{};
                    int sum = 0;
                    for (int l = 1; l <= 16; ++l) sum += (t.counts[l] = byte());
                    if (sum >= 256) throw Fail();
                    for (int i = 0; i < sum; ++i) t.symbols.push_back(byte());
                    if ((tc & 15) > 3) throw Fail();
                    t.present = true;
                    // Bit 4 of tc selects the AC or DC set and the low bits the slot. A later
                    // definition of the same slot replaces the earlier one.
                    t.build();
                    (((tc >> 4) & 1) ? ac_ : dc_)[tc & 15] = t;
                    remaining = (remaining - 17 - sum) & 0xFFFF;
                }
            } else if (code == 0xDB) {
                for (int remaining = (word() - 2) & 0xFFFF; remaining != 0;) {
                    const int pq = byte();
                    int values[64];
                    // Values arrive in zig-zag order and are stored row-major, matching the
                    // coefficient layout in decodeBlock(). A table takes 65 bytes with 8-bit
                    // entries or 129 with 16-bit entries, including the leading byte.
                    for (int k = 0; k < 64; ++k) values[zz_[static_cast<std::size_t>(k)]] = (pq >> 4) ? word() : byte();
                    if ((pq & 15) > 3) throw Fail();
                    std::copy(values, values + 64, quant_[pq & 15]);
                    quantPresent_[pq & 15] = true;
                    remaining = (remaining - ((pq >> 4) ? 129 : 65)) & 0xFFFF;
                }
            } else if (code == 0xDD) {
                if (static_cast<std::int16_t>(word()) != 4) throw Fail();
                restartInterval_ = word();
            } else if (code == 0xE0) {
                int remaining = (word() - 2) & 0xFFFF;
                if (remaining >= 14) {
                    // bytesAre() consumes its 5 bytes whether or not they match, so they are
                    // deducted before the comparison. On a mismatch, skip() then still ends at the
                    // segment's end.
                    remaining -= 5;
                    if (bytesAre("JFIF\0", 5)) {
                        if (jfif || byte() != 1) throw Fail();
                        byte();
                        const int units = byte();
                        // Units 0, 1 and 2 are stored as 1, 2 and 3, leaving 0 to mean that no
                        // known unit was given.
                        if (units <= 2) densityUnits_ = units + 1;
                        xDensity_ = word();
                        yDensity_ = word();
                        byte();
                        byte();
                        jfif = true;
                        remaining -= 9;
                    }
                }
                skip(remaining);
            } else if (code == 0xEE) {
                if (adobe) throw Fail();
                int remaining = (word() - 2) & 0xFFFF;
                if (remaining >= 12) {
                    remaining -= 5;
                    if (bytesAre("Adobe", 5)) {
                        word();
                        word();
                        word();
                        transform = byte();
                        adobe = true;
                        remaining -= 7;
                    }
                }
                skip(remaining);
            } else if (code == 0xCC || (code >= 0xE1 && code <= 0xED) || code == 0xEF || code == 0xFE) {
                skip((word() - 2) & 0xFFFF);
            } else if (code == 0xDA || code == 0xD9) {
                if (code == 0xDA && !frame) throw Fail();
                // Pushed back in reverse, so that 0xFF is read first and the scan header code
                // below sees the whole marker. An end-of-image marker also leaves the loop here,
                // and then fails that check.
                unread(static_cast<std::uint8_t>(code));
                unread(0xFF);
                more = false;
            } else {
                throw Fail();
            }
        }
        if (!frame || (comps_.size() != 1 && comps_.size() != 3)) throw Fail();
        // Three components are converted to RGB by default. When a JFIF segment was seen, an Adobe
        // segment's transform value decides instead, or, without one, component ids spelling R, G,
        // B switch conversion off.
        convert_ = comps_.size() == 3;
        if (convert_ && jfif) {
            if (adobe)
                convert_ = transform != 0;
            else
                convert_ = !(comps_[0].id == 'R' && comps_[1].id == 'G' && comps_[2].id == 'B');
        }

        // Geometry.
        if (comps_.size() == 1) comps_[0].h = comps_[0].v = 1;
        // A single component has just been set to 1x1, so its MCU is one 8x8 block whatever
        // factors the frame declared.
        for (const Component& c : comps_) {
            maxH_ = std::max(maxH_, c.h);
            maxV_ = std::max(maxV_, c.v);
        }
        mcuW_ = 8 * maxH_;
        mcuH_ = 8 * maxV_;
        // Rounds the width up to whole MCUs: 17 pixels with 16-pixel MCUs give 32.
        paddedW_ = static_cast<int>((width_ + static_cast<unsigned>(mcuW_) - 1) / static_cast<unsigned>(mcuW_)) * mcuW_;
        int blocks = 0;
        for (Component& c : comps_) {
            c.first = blocks;
            blocks += c.h * c.v;
        }
        perMcu_ = 64 * blocks;

        // Scan header.
        if (byte() != 0xFF || byte() != 0xDA) throw Fail();
        const int length = word();
        const int n = byte();
        if (length != 2 * n + 6 || n < 1 || n > 4) throw Fail();
        for (int i = 0; i < n; ++i) {
            const int id = byte();
            int found = -1;
            // Searches backwards, so among components sharing an id the one declared last is
            // found.
            for (int j = static_cast<int>(comps_.size()) - 1; j >= 0 && found < 0; --j)
                if (comps_[static_cast<std::size_t>(j)].id == id) found = j;
            if (found < 0) throw Fail();
            const int t = byte();
            // Below 64, the high nibble is at most 3, so both table indexes fit their four-entry
            // arrays.
            if (t >= 64 || (t & 15) > 3) throw Fail();
            scan_.push_back({found, t >> 4, t & 15});
        }
        byte();
        byte();
        byte();
        if (n != static_cast<int>(comps_.size())) throw Fail();
        for (const ScanComponent& sc : scan_) {
            Component& c = comps_[static_cast<std::size_t>(sc.component)];
            if (!quantPresent_[c.tq]) throw Fail();
            // Folds the transform's per-row and per-column cosine factors into the quantizer,
            // scaled by 8192 (13 bits), so idct() needs just one multiplication per coefficient
            // before its butterflies. At position 0 both factors are 1, and a quantizer of 16
            // becomes 131072.
            for (int i = 0; i < 64; ++i) {
                const int r = i / 8, col = i % 8;
                const double a[2] = {r == 0 ? 1.0 : std::sqrt(2.0) * std::cos(r * kPi / 16),
                                     col == 0 ? 1.0 : std::sqrt(2.0) * std::cos(col * kPi / 16)};
                c.dequant[i] = quant_[c.tq][i] * static_cast<int>(std::lround(8192 * a[0] * a[1]));
            }
        }
        for (const ScanComponent& sc : scan_) {
            const Huffman& dc = dc_[sc.dcTable];
            const Huffman& ac = ac_[sc.acTable];
            // Tables that the scan does not use may be oversubscribed without causing a rejection.
            if (!dc.present || !ac.present || dc.oversubscribed || ac.oversubscribed) throw Fail();
        }
        return {width_, height_,       static_cast<unsigned>(paddedW_),  static_cast<unsigned>(comps_.size()),
                {},     densityUnits_, static_cast<unsigned>(xDensity_), static_cast<unsigned>(yDensity_)};
    }

    // Decodes the rows one MCU row at a time, handing each to onRow.
    void rows(const std::function<void(std::vector<std::uint8_t>&&)>& onRow) {
        const int mcus = paddedW_ / mcuW_;
        const int channels = static_cast<int>(comps_.size());
        const int n = static_cast<int>(scan_.size());
        int blockRowsLeft = static_cast<int>((height_ + 7) / 8);
        // One more than the interval, because restartCheck() also counts down before the very
        // first MCU. With an interval of 4, the fifth call finds 1 and reads a marker just before
        // MCU 4. An interval of 65535 wraps to 0 and still counts correctly in 16 bits.
        restartsToGo_ = (restartInterval_ + 1) & 0xFFFF;
        std::vector<int> coef(static_cast<std::size_t>(mcus * perMcu_));
        for (unsigned delivered = 0; delivered < height_;) {
            // decodeBlock() writes just the coefficients present in the stream, and idct() has
            // left samples from the previous MCU row in this buffer, so it must be cleared first.
            std::fill(coef.begin(), coef.end(), 0);
            if (n == 1) {
                const Component& c = comps_[static_cast<std::size_t>(scan_[0].component)];
                if (blockRowsLeft > 0) {
                    --blockRowsLeft;
                    for (int m = 0; m < mcus; ++m) {
                        restartCheck();
                        decodeBlock(&coef[static_cast<std::size_t>(m * perMcu_ + c.first * 64)], dc_[scan_[0].dcTable],
                                    ac_[scan_[0].acTable], predictor_[0]);
                    }
                }
            } else {
                for (int m = 0; m < mcus; ++m) {
                    restartCheck();
                    for (int i = 0; i < n; ++i) {
                        const ScanComponent& sc = scan_[static_cast<std::size_t>(i)];
                        const Component& c = comps_[static_cast<std::size_t>(sc.component)];
                        for (int b = 0; b < c.h * c.v; ++b)
                            decodeBlock(&coef[static_cast<std::size_t>(m * perMcu_ + (c.first + b) * 64)],
                                        dc_[sc.dcTable], ac_[sc.acTable], predictor_[i]);
                    }
                }
            }
            // Works in place: after this loop coef holds samples from 0 to 255 instead of
            // coefficients.
            for (const Component& c : comps_)
                for (int m = 0; m < mcus; ++m)
                    for (int b = 0; b < c.h * c.v; ++b)
                        idct(&coef[static_cast<std::size_t>(m * perMcu_ + (c.first + b) * 64)], c.dequant);

            // The last MCU row is cut off at the image height, but each row keeps the padded
            // width, including the columns beyond the image's right edge.
            for (int y = 0; y < mcuH_ && delivered < height_; ++y, ++delivered) {
                std::vector<std::uint8_t> row(static_cast<std::size_t>(paddedW_ * channels));
                for (int p = 0; p < paddedW_; ++p) {
                    const int m = p / mcuW_, x = p % mcuW_;
                    if (channels == 1) {
                        row[static_cast<std::size_t>(p)] =
                            static_cast<std::uint8_t>(coef[static_cast<std::size_t>((p / 8) * 64 + y * 8 + p % 8)]);
                        continue;
                    }
                    int v[3];
                    for (int k = 0; k < 3; ++k) {
                        const Component& c = comps_[static_cast<std::size_t>(k)];
                        // Picks the component sample under the pixel's centre, without
                        // interpolation. With v = 1 and maxV_ = 2, y = 9 gives 19 / 4 = 4. The
                        // centre matters for uneven ratios: h = 2 with maxH_ = 3 maps x = 1 to 6 /
                        // 6 = 1, where x * h / maxH_ would give 0.
                        const int a = ((2 * y + 1) * c.v) / (2 * maxV_);
                        const int b = ((2 * x + 1) * c.h) / (2 * maxH_);
                        // Blocks of a component lie row by row within the MCU, c.h to a row, so a
                        // / 8 and b / 8 choose the block and the remainders the sample inside it.
                        v[k] = coef[static_cast<std::size_t>(m * perMcu_ + (c.first + (a / 8) * c.h + b / 8) * 64 +
                                                             (a % 8) * 8 + b % 8)];
                    }
                    std::uint8_t* out = &row[static_cast<std::size_t>(p * 3)];
                    if (convert_) {
                        const int yy = v[0], cb = v[1], cr = v[2];
                        // The constants combine the offset of 128 with rounding: 183296 is 1436 *
                        // 128 - 512. With cr = 128 this leaves 512 >> 10 = 0, so neutral chroma
                        // keeps the luma value. With yy = 100 and cr = 255 it gives 100 + 178 =
                        // 278, clamped to 255.
                        out[0] = clamp(yy + ((1436 * cr - 183296) >> 10));
                        // Each chroma term is first rounded to quarter units, then the sum is
                        // divided by 4 with 2 added for rounding. The division truncates towards
                        // zero, unlike a shift, so replacing it would change results for negative
                        // sums.
                        out[1] = clamp(yy + (((93696 - 731 * cr) >> 8) + (((45184 - 352 * cb) >> 8) + 2)) / 4);
                        out[2] = clamp(yy + ((1815 * cb - 231808) >> 10));
                    } else {
                        for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(v[k]);
                    }
                }
                onRow(std::move(row));
            }
        }
    }

private:
    // A component index with its table slots, in scan order. That order may differ from the
    // frame's, and predictor_ follows the scan order.
    struct ScanComponent {
        int component, dcTable, acTable;
    };

    static std::uint8_t clamp(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

    // Bytes given back (the last one is read first), then the stream.
    int next() {
        if (!pushedBack_.empty()) {
            const int b = pushedBack_.back();
            pushedBack_.pop_back();
            return b;
        }
        // Returns -1 at the end instead of throwing, so that fill() can stop quietly and use up
        // the bits it still has; byte() turns -1 into a failure.
        return pos_ < s_.size() ? s_[pos_++] : -1;
    }
    void unread(std::uint8_t b) { pushedBack_.push_back(b); }
    int byte() {
        const int b = next();
        if (b < 0) throw Fail();
        return b;
    }
    int word() {
        const int high = byte();
        return (high << 8) | byte();
    }
    void skip(int count) {
        for (int i = 0; i < count; ++i) byte();
    }
    bool bytesAre(const char* text, int count) {
        bool same = true;
        // The call to byte() stands before the && so that a byte is consumed even after a
        // mismatch.
        for (int i = 0; i < count; ++i) same = (byte() == static_cast<std::uint8_t>(text[i])) && same;
        return same;
    }
    // Skips anything before a 0xFF, treats repeated 0xFF as padding, and passes over 0xFF 0x00,
    // which is stuffed data. The returned code is therefore never 0 or 0xFF.
    int findMarker() {
        for (;;) {
            while (byte() != 0xFF) {
            }
            int code;
            do code = byte();
            while (code == 0xFF);
            if (code != 0) return code;
        }
    }

    // Tops the buffer up to 25 bits; stops before a marker and at the end.
    void fill() {
        // A count of at most 24 leaves room for another byte in the 32-bit buffer. The unread bits
        // are the low count_ bits of bits_; higher bits are leftovers that readers mask off.
        while (count_ < 25) {
            const int b = next();
            if (b < 0) return;
            if (b == 0xFF) {
                const int following = next();
                if (following < 0) return;
                if (following != 0) {
                    // The marker goes back for findMarker(), and repeated calls to fill() stop at
                    // it again without moving on.
                    unread(static_cast<std::uint8_t>(following));
                    unread(0xFF);
                    return;
                }
            }
            bits_ = (bits_ << 8) | static_cast<std::uint32_t>(b);
            count_ += 8;
        }
    }
    int bit() {
        if (count_ == 0) fill();
        if (count_ == 0) throw Fail();
        --count_;
        return static_cast<int>((bits_ >> count_) & 1);
    }
    int bitsOf(int n) {
        if (count_ < n) fill();
        if (count_ < n) throw Fail();
        count_ -= n;
        // Values are at most 15 bits long here, as are the longest requests from decodeBlock(), so
        // one fill() suffices unless the data ends.
        return static_cast<int>((bits_ >> count_) & ((1u << n) - 1));
    }
    int decode(const Huffman& t) {
        if (!t.present) throw Fail();
        int l;
        if (count_ < 8) fill();
        // Near a marker or the end, the remaining bits are padded with zeros for the lookup, and a
        // match counts only if its code fits in the real bits. Otherwise l asks for one bit more
        // than is left, which makes bitsOf() throw.
        if (count_ < 8) {
            const int peek = static_cast<int>((bits_ << (8 - count_)) & 0xFF);
            if (t.lookLength[peek] != 0 && t.lookLength[peek] <= count_) {
                count_ -= t.lookLength[peek];
                return t.lookSymbol[peek];
            }
            l = count_ + 1;
        } else {
            const int peek = static_cast<int>((bits_ >> (count_ - 8)) & 0xFF);
            if (t.lookLength[peek] != 0) {
                count_ -= t.lookLength[peek];
                return t.lookSymbol[peek];
            }
            // No code of 8 bits or fewer matched, so the search starts at 9.
            l = 9;
        }
        int code = bitsOf(l);
        while (code > t.maxCode[l]) {
            code = code * 2 + bit();
            ++l;
        }
        if (l >= 17) throw Fail();
        return t.symbols.at(static_cast<std::size_t>(code - t.valueOffset[l]));
    }
    // Maps s raw bits to a signed value, the lower half being negative. For s = 3, raw 5 stays 5,
    // while raw 2 becomes 2 - 8 + 1 = -5.
    static int extend(int r, int s) { return r < (1 << (s - 1)) ? r - (1 << s) + 1 : r; }

    // Fills one zeroed block in row-major order. The DC value is a difference from predictor,
    // which the caller keeps per scan component across blocks.
    void decodeBlock(int* block, const Huffman& dc, const Huffman& ac, int& predictor) {
        const int s = decode(dc) & 15;
        if (s > 0) predictor = static_cast<std::int16_t>(predictor + extend(bitsOf(s), s));
        block[0] = predictor;
        for (int k = 1;;) {
            const int rs = decode(ac);
            const int size = rs & 15;
            if (size > 0) {
                // The high nibble is a run of zeros to skip: at k = 1, 0x23 skips two positions
                // and stores a 3-bit value at zig-zag position 3.
                k += rs >> 4;
                const int v = extend(bitsOf(size), size);
                // Checked after the value's bits are read, so an overlong run ends the block with
                // those bits consumed but nothing stored.
                if (k > 63) return;
                block[zz_[static_cast<std::size_t>(k)]] = v;
                // A block filled up to position 63 has no end-of-block code, so decoding another
                // symbol would eat into the next block.
                if (k >= 63) return;
                ++k;
            } else if (rs == 0xF0 && k < 48) {
                k += 16;
            } else {
                return;
            }
        }
    }

    // Must be called before each MCU. When the interval has run out, it resets the predictors and
    // expects the next restart marker in the cycle 0xD0 to 0xD7.
    void restartCheck() {
        if (restartInterval_ == 0) return;
        const int before = restartsToGo_;
        restartsToGo_ = (restartsToGo_ - 1) & 0xFFFF;
        if (before != 1) return;
        for (int& p : predictor_) p = 0;
        // Drops the unread rest of a partly used byte: 21 bits become 16. The newest byte is
        // lowest in the buffer and goes back first, so the oldest is read first again.
        count_ -= count_ % 8;
        // Whole bytes go back as they stood in the stream: a data 0xFF with
        // its 0x00, so that the marker search never takes it for a marker.
        for (int i = 0; i < count_ / 8; ++i) {
            const auto b = static_cast<std::uint8_t>(bits_ >> (8 * i));
            if (b == 0xFF) unread(0x00);
            unread(b);
        }
        count_ = 0;
        if (findMarker() != 0xD0 + nextRestart_) throw Fail();
        restartsToGo_ = restartInterval_;
        nextRestart_ = (nextRestart_ + 1) % 8;
    }

    // Signed 32-bit arithmetic that wraps around, as the decoder's does.
    struct Wrap {
        std::int32_t v = 0;
        Wrap() = default;
        Wrap(std::int32_t x) : v(x) {}
        // Going through unsigned arithmetic avoids signed overflow, which is undefined behaviour
        // in C++.
        static Wrap of(std::uint32_t u) { return Wrap(static_cast<std::int32_t>(u)); }
        friend Wrap operator+(Wrap a, Wrap b) {
            return of(static_cast<std::uint32_t>(a.v) + static_cast<std::uint32_t>(b.v));
        }
        friend Wrap operator-(Wrap a, Wrap b) {
            return of(static_cast<std::uint32_t>(a.v) - static_cast<std::uint32_t>(b.v));
        }
        friend Wrap operator*(Wrap a, Wrap b) {
            return of(static_cast<std::uint32_t>(a.v) * static_cast<std::uint32_t>(b.v));
        }
    };

    // k is a factor in 1/256 units, so 362 stands for about 1.414. The rounding shift comes before
    // the multiplication; swapping them would change the low bits.
    static Wrap mul(Wrap x, int k) { return Wrap((x + 128).v >> 8) * k; }
    // Removes 16 bits of scale: 13 from the dequantizer and 3 for the transform's division by 8.
    // It then shifts the level up by 128. A lone DC of 8 with quantizer 16 gives 1048576, which
    // becomes 16 + 128 = 144.
    static int descale(Wrap x) { return std::clamp(((x + 32768).v >> 16) + 128, 0, 255); }

    // out[0..7] in the order of the butterfly's outputs.
    static void butterfly(const Wrap* d, Wrap* out) {
        // The even inputs give t0 to t3 and the odd ones t4 to t7; each output pair i and 7 - i is
        // a sum and a difference. The odd terms are chained, t6 needing t7, t5 needing t6 and t4
        // needing t5, so their order is fixed.
        const Wrap t10 = d[0] + d[4], t11 = d[0] - d[4], t13 = d[2] + d[6];
        const Wrap t12 = mul(d[2] - d[6], 362) - t13;
        const Wrap t0 = t10 + t13, t3 = t10 - t13, t1 = t11 + t12, t2 = t11 - t12;
        const Wrap z11 = d[1] + d[7], z12 = d[1] - d[7], z13 = d[3] + d[5], z10 = d[5] - d[3];
        const Wrap t7 = z11 + z13;
        const Wrap z5 = mul(z10 - z12, 196);
        const Wrap t6 = mul(z12, 277) - z5 - t7;
        const Wrap t5 = mul(z11 - z13, 362) - t6;
        const Wrap t4 = mul(z10, 669) - z5 - t5;
        out[0] = t0 + t7;
        out[7] = t0 - t7;
        out[1] = t1 + t6;
        out[6] = t1 - t6;
        out[2] = t2 + t5;
        out[5] = t2 - t5;
        out[3] = t3 + t4;
        out[4] = t3 - t4;
    }

    static void idct(int* c, const int* q) {
        Wrap w[8][8];
        for (int r = 0; r < 8; ++r) {
            bool acZero = true;
            for (int j = 1; j < 8; ++j) acZero = acZero && c[r * 8 + j] == 0;
            // With just the first input nonzero, the butterfly would yield that value at all eight
            // outputs, so this shortcut gives the same result. The column pass uses the same rule.
            if (acZero) {
                for (int j = 0; j < 8; ++j) w[r][j] = Wrap(c[r * 8]) * q[r * 8];
                continue;
            }
            Wrap d[8];
            for (int j = 0; j < 8; ++j) d[j] = Wrap(c[r * 8 + j]) * q[r * 8 + j];
            butterfly(d, w[r]);
        }
        for (int j = 0; j < 8; ++j) {
            bool acZero = true;
            for (int i = 1; i < 8; ++i) acZero = acZero && w[i][j].v == 0;
            if (acZero) {
                for (int i = 0; i < 8; ++i) c[i * 8 + j] = descale(w[0][j]);
                continue;
            }
            Wrap d[8], o[8];
            for (int i = 0; i < 8; ++i) d[i] = w[i][j];
            butterfly(d, o);
            for (int i = 0; i < 8; ++i) c[i * 8 + j] = descale(o[i]);
        }
    }

    const std::vector<std::uint8_t>& s_;
    std::size_t pos_ = 0;
    std::vector<int> zz_ = zigZagOrder();
    unsigned width_ = 0, height_ = 0;
    std::vector<Component> comps_;
    Huffman dc_[4], ac_[4];
    int quant_[4][64] = {};
    bool quantPresent_[4] = {};
    std::vector<ScanComponent> scan_;
    // Used as a stack by both marker parsing and the bit reader; it must be empty before next()
    // takes from the stream again.
    std::vector<std::uint8_t> pushedBack_;
    bool convert_ = false;
    int maxH_ = 1, maxV_ = 1, mcuW_ = 8, mcuH_ = 8, paddedW_ = 0, perMcu_ = 0;
    int densityUnits_ = 0, xDensity_ = 0, yDensity_ = 0;
    int restartInterval_ = 0, restartsToGo_ = 0, nextRestart_ = 0;
    int predictor_[4] = {};
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

}  // namespace

// Collects the decoded rows in the returned image. A Fail from either phase propagates, so a
// partly decoded image is not returned.
ReferenceImage referenceDecode(const std::vector<std::uint8_t>& stream) {
    Reference reference(stream);
    ReferenceImage image = reference.header();
    reference.rows([&](std::vector<std::uint8_t>&& row) { image.rows.push_back(std::move(row)); });
    return image;
}

ReferenceOutcome referenceDecodeRows(const std::vector<std::uint8_t>& stream,
                                     const std::function<void(const ReferenceImage&)>& onHeader,
                                     const std::function<void(const std::vector<std::uint8_t>&)>& onRow) {
    Reference reference(stream);
    ReferenceImage image;
    try {
        image = reference.header();
    } catch (const Fail&) {
        return ReferenceOutcome::kRejected;
    }
    // Runs once the headers are accepted and before any row is decoded. Rows go straight to onRow
    // and are not stored in image.
    onHeader(image);
    try {
        reference.rows([&](std::vector<std::uint8_t>&& row) { onRow(row); });
    } catch (const Fail&) {
        // Rows delivered before the failure have already reached onRow, so the caller may hold a
        // partial image.
        return ReferenceOutcome::kFailedInRows;
    }
    return ReferenceOutcome::kComplete;
}

}  // namespace jpegtest

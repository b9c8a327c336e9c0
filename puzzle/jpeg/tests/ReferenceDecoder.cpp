#include "ReferenceDecoder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace jpegtest {

namespace {

const double kPi = std::acos(-1.0);

struct Fail : std::runtime_error {
    Fail() : std::runtime_error("reference decoder: unexpected stream") {}
};

// Zig-zag order, walked along the anti-diagonals.
std::vector<int> zigZagOrder() {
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

struct Huffman {
    int counts[17] = {};
    std::vector<int> symbols;
    bool present = false;
    int maxCode[18] = {};
    int valueOffset[17] = {};
    int lookLength[256] = {};
    int lookSymbol[256] = {};

    void build() {
        std::vector<int> lengths;
        for (int l = 1; l <= 16; ++l)
            for (int i = 0; i < counts[l]; ++i) lengths.push_back(l);
        std::vector<int> codes(lengths.size());
        int code = 0;
        std::size_t k = 0;
        int length = lengths.empty() ? 0 : lengths[0];
        while (k < lengths.size()) {
            while (k < lengths.size() && lengths[k] == length) codes[k++] = code++;
            code <<= 1;
            ++length;
        }
        k = 0;
        for (int l = 1; l <= 16; ++l) {
            if (counts[l] > 0) {
                valueOffset[l] = codes[k] - static_cast<int>(k);
                k += static_cast<std::size_t>(counts[l]);
                maxCode[l] = codes[k - 1];
            } else {
                maxCode[l] = -1;
            }
        }
        maxCode[17] = 0x7FFFFFFF;
        for (std::size_t i = 0; i < lengths.size() && lengths[i] <= 8; ++i) {
            const int shift = 8 - lengths[i];
            for (int j = 0; j < (1 << shift); ++j) {
                lookLength[(codes[i] << shift) + j] = lengths[i];
                lookSymbol[(codes[i] << shift) + j] = symbols[i];
            }
        }
    }
};

struct Component {
    int id, h, v, tq, first = 0, dcTable = 0, acTable = 0;
    int dequant[64] = {};
};

class Reference {
public:
    explicit Reference(const std::vector<std::uint8_t>& s) : s_(s) {}

    ReferenceImage run() {
        if (byte() != 0xFF || byte() != 0xD8) throw Fail();
        bool jfif = false, adobe = false, frame = false;
        int transform = 0;
        for (;;) {
            const int code = findMarker();
            const std::size_t start = pos_;
            if (code == 0xDA) break;
            const int length = word();
            if (code == 0xC0 || code == 0xC1) {
                if (byte() != 8) throw Fail();
                height_ = static_cast<unsigned>(word());
                width_ = static_cast<unsigned>(word());
                const int n = byte();
                for (int i = 0; i < n; ++i) {
                    Component c{};
                    c.id = byte();
                    const int hv = byte();
                    c.h = hv >> 4;
                    c.v = hv & 15;
                    c.tq = byte();
                    comps_.push_back(c);
                }
                frame = true;
            } else if (code == 0xC4) {
                while (pos_ < start + static_cast<std::size_t>(length)) {
                    const int tc = byte();
                    Huffman& t = ((tc >> 4) & 1) ? ac_[tc & 15] : dc_[tc & 15];
                    t = Huffman{};
                    int sum = 0;
                    for (int l = 1; l <= 16; ++l) sum += (t.counts[l] = byte());
                    for (int i = 0; i < sum; ++i) t.symbols.push_back(byte());
                    t.present = true;
                    t.build();
                }
            } else if (code == 0xDB) {
                while (pos_ < start + static_cast<std::size_t>(length)) {
                    const int pq = byte();
                    for (int k = 0; k < 64; ++k)
                        quant_[pq & 15][zz_[static_cast<std::size_t>(k)]] = (pq >> 4) ? word() : byte();
                }
            } else if (code == 0xDD) {
                restartInterval_ = word();
            } else if (code == 0xE0) {
                if (length >= 16 && s_.at(pos_) == 'J' && s_.at(pos_ + 1) == 'F' && s_.at(pos_ + 2) == 'I' &&
                    s_.at(pos_ + 3) == 'F' && s_.at(pos_ + 4) == 0)
                    jfif = true;
            } else if (code == 0xEE) {
                if (length >= 14 && s_.at(pos_) == 'A' && s_.at(pos_ + 1) == 'd' && s_.at(pos_ + 4) == 'e') {
                    adobe = true;
                    transform = s_.at(pos_ + 11);
                }
            }
            pos_ = start + static_cast<std::size_t>(length);
        }
        if (!frame || (comps_.size() != 1 && comps_.size() != 3)) throw Fail();
        bool convert = comps_.size() == 3;
        if (convert && jfif) {
            if (adobe)
                convert = transform != 0;
            else
                convert = !(comps_[0].id == 'R' && comps_[1].id == 'G' && comps_[2].id == 'B');
        }

        // Scan header.
        word();
        const int n = byte();
        if (n != static_cast<int>(comps_.size())) throw Fail();
        std::vector<int> order;
        for (int i = 0; i < n; ++i) {
            const int id = byte();
            int found = -1;
            for (int j = static_cast<int>(comps_.size()) - 1; j >= 0 && found < 0; --j)
                if (comps_[static_cast<std::size_t>(j)].id == id) found = j;
            if (found < 0) throw Fail();
            const int t = byte();
            comps_[static_cast<std::size_t>(found)].dcTable = t >> 4;
            comps_[static_cast<std::size_t>(found)].acTable = t & 15;
            order.push_back(found);
        }
        pos_ += 3;

        // Geometry.
        if (comps_.size() == 1) comps_[0].h = comps_[0].v = 1;
        int maxH = 1, maxV = 1;
        for (const Component& c : comps_) {
            maxH = std::max(maxH, c.h);
            maxV = std::max(maxV, c.v);
        }
        const int mcuW = 8 * maxH, mcuH = 8 * maxV;
        const int paddedW =
            static_cast<int>((width_ + static_cast<unsigned>(mcuW) - 1) / static_cast<unsigned>(mcuW)) * mcuW;
        const int mcus = paddedW / mcuW;
        int blocks = 0;
        for (Component& c : comps_) {
            c.first = blocks;
            blocks += c.h * c.v;
            for (int i = 0; i < 64; ++i) {
                const int r = i / 8, col = i % 8;
                const double a[2] = {r == 0 ? 1.0 : std::sqrt(2.0) * std::cos(r * kPi / 16),
                                     col == 0 ? 1.0 : std::sqrt(2.0) * std::cos(col * kPi / 16)};
                c.dequant[i] = quant_[c.tq][i] * static_cast<int>(std::lround(8192 * a[0] * a[1]));
            }
        }
        const int perMcu = 64 * blocks;
        const int channels = static_cast<int>(comps_.size());
        int blockRowsLeft = static_cast<int>((height_ + 7) / 8);

        ReferenceImage image{width_, height_, static_cast<unsigned>(paddedW), static_cast<unsigned>(channels), {}};
        restartsToGo_ = (restartInterval_ + 1) & 0xFFFF;
        std::vector<int> coef(static_cast<std::size_t>(mcus * perMcu));
        while (image.rows.size() < height_) {
            std::fill(coef.begin(), coef.end(), 0);
            if (n == 1) {
                const Component& c = comps_[static_cast<std::size_t>(order[0])];
                if (blockRowsLeft > 0) {
                    --blockRowsLeft;
                    for (int m = 0; m < mcus; ++m) {
                        restartCheck();
                        decodeBlock(&coef[static_cast<std::size_t>(m * perMcu)], dc_[c.dcTable], ac_[c.acTable],
                                    predictor_[0]);
                    }
                }
            } else {
                for (int m = 0; m < mcus; ++m) {
                    restartCheck();
                    for (int i = 0; i < n; ++i) {
                        const Component& c = comps_[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
                        for (int b = 0; b < c.h * c.v; ++b)
                            decodeBlock(&coef[static_cast<std::size_t>(m * perMcu + (c.first + b) * 64)],
                                        dc_[c.dcTable], ac_[c.acTable], predictor_[i]);
                    }
                }
            }
            for (const Component& c : comps_)
                for (int m = 0; m < mcus; ++m)
                    for (int b = 0; b < c.h * c.v; ++b)
                        idct(&coef[static_cast<std::size_t>(m * perMcu + (c.first + b) * 64)], c.dequant);

            for (int y = 0; y < mcuH && image.rows.size() < height_; ++y) {
                std::vector<std::uint8_t> row(static_cast<std::size_t>(paddedW * channels));
                for (int p = 0; p < paddedW; ++p) {
                    const int m = p / mcuW, x = p % mcuW;
                    if (channels == 1) {
                        row[static_cast<std::size_t>(p)] =
                            static_cast<std::uint8_t>(coef[static_cast<std::size_t>((p / 8) * 64 + y * 8 + p % 8)]);
                        continue;
                    }
                    int v[3];
                    for (int k = 0; k < 3; ++k) {
                        const Component& c = comps_[static_cast<std::size_t>(k)];
                        const int a = ((2 * y + 1) * c.v) / (2 * maxV);
                        const int b = ((2 * x + 1) * c.h) / (2 * maxH);
                        v[k] = coef[static_cast<std::size_t>(m * perMcu + (c.first + (a / 8) * c.h + b / 8) * 64 +
                                                             (a % 8) * 8 + b % 8)];
                    }
                    std::uint8_t* out = &row[static_cast<std::size_t>(p * 3)];
                    if (convert) {
                        const int yy = v[0], cb = v[1], cr = v[2];
                        out[0] = clamp(yy + ((1436 * cr - 183296) >> 10));
                        out[1] = clamp(yy + (((93696 - 731 * cr) >> 8) + (((45184 - 352 * cb) >> 8) + 2)) / 4);
                        out[2] = clamp(yy + ((1815 * cb - 231808) >> 10));
                    } else {
                        for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(v[k]);
                    }
                }
                image.rows.push_back(std::move(row));
            }
        }
        return image;
    }

private:
    static std::uint8_t clamp(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

    int byte() {
        if (pos_ >= s_.size()) throw Fail();
        return s_[pos_++];
    }
    int word() {
        const int high = byte();
        return (high << 8) | byte();
    }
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

    void fill() {
        while (count_ < 25) {
            if (pos_ >= s_.size()) return;
            const int b = s_[pos_];
            if (b == 0xFF) {
                if (pos_ + 1 >= s_.size() || s_[pos_ + 1] != 0) return;  // a marker: leave it
                pos_ += 2;
            } else {
                ++pos_;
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
        return static_cast<int>((bits_ >> count_) & ((1u << n) - 1));
    }
    int decode(const Huffman& t) {
        if (!t.present) throw Fail();
        int l;
        if (count_ < 8) fill();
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
    static int extend(int r, int s) { return r < (1 << (s - 1)) ? r - (1 << s) + 1 : r; }

    void decodeBlock(int* block, const Huffman& dc, const Huffman& ac, int& predictor) {
        const int s = decode(dc) & 15;
        if (s > 0) predictor = static_cast<std::int16_t>(predictor + extend(bitsOf(s), s));
        block[0] = predictor;
        for (int k = 1;;) {
            const int rs = decode(ac);
            const int size = rs & 15;
            if (size > 0) {
                k += rs >> 4;
                const int v = extend(bitsOf(size), size);
                if (k > 63) return;
                block[zz_[static_cast<std::size_t>(k)]] = v;
                if (k >= 63) return;
                ++k;
            } else if (rs == 0xF0 && k < 48) {
                k += 16;
            } else {
                return;
            }
        }
    }

    void restartCheck() {
        if (restartInterval_ == 0) return;
        const int before = restartsToGo_;
        restartsToGo_ = (restartsToGo_ - 1) & 0xFFFF;
        if (before != 1) return;
        for (int& p : predictor_) p = 0;
        count_ -= count_ % 8;
        pos_ -= static_cast<std::size_t>(count_ / 8);
        count_ = 0;
        if (findMarker() != 0xD0 + nextRestart_) throw Fail();
        restartsToGo_ = restartInterval_;
        nextRestart_ = (nextRestart_ + 1) % 8;
    }

    static int mul(int x, int k) { return ((x + 128) >> 8) * k; }
    static int descale(int x) { return std::clamp(((x + 32768) >> 16) + 128, 0, 255); }

    // out[0..7] in the order of the butterfly's outputs.
    static void butterfly(const int* d, int* out) {
        const int t10 = d[0] + d[4], t11 = d[0] - d[4], t13 = d[2] + d[6];
        const int t12 = mul(d[2] - d[6], 362) - t13;
        const int t0 = t10 + t13, t3 = t10 - t13, t1 = t11 + t12, t2 = t11 - t12;
        const int z11 = d[1] + d[7], z12 = d[1] - d[7], z13 = d[3] + d[5], z10 = d[5] - d[3];
        const int t7 = z11 + z13;
        const int z5 = mul(z10 - z12, 196);
        const int t6 = mul(z12, 277) - z5 - t7;
        const int t5 = mul(z11 - z13, 362) - t6;
        const int t4 = mul(z10, 669) - z5 - t5;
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
        int w[8][8];
        for (int r = 0; r < 8; ++r) {
            bool acZero = true;
            for (int j = 1; j < 8; ++j) acZero = acZero && c[r * 8 + j] == 0;
            if (acZero) {
                for (int j = 0; j < 8; ++j) w[r][j] = c[r * 8] * q[r * 8];
                continue;
            }
            int d[8];
            for (int j = 0; j < 8; ++j) d[j] = c[r * 8 + j] * q[r * 8 + j];
            butterfly(d, w[r]);
        }
        for (int j = 0; j < 8; ++j) {
            bool acZero = true;
            for (int i = 1; i < 8; ++i) acZero = acZero && w[i][j] == 0;
            if (acZero) {
                for (int i = 0; i < 8; ++i) c[i * 8 + j] = descale(w[0][j]);
                continue;
            }
            int d[8], o[8];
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
    int restartInterval_ = 0, restartsToGo_ = 0, nextRestart_ = 0;
    int predictor_[4] = {};
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

}  // namespace

ReferenceImage referenceDecode(const std::vector<std::uint8_t>& stream) { return Reference(stream).run(); }

}  // namespace jpegtest

#include "Idct.h"

namespace Ostrel {

const std::array<std::int32_t, 64> aanScale = {
    8192, 11363, 10703, 9633,  8192, 6436, 4433, 2260, 11363, 15760, 14846, 13361, 11363, 8928, 6149, 3135,
    10703, 14846, 13985, 12586, 10703, 8410, 5793, 2953, 9633, 13361, 12586, 11327, 9633, 7568, 5213, 2658,
    8192, 11363, 10703, 9633,  8192, 6436, 4433, 2260, 6436,  8928,  8410,  7568,  6436,  5057, 3483, 1776,
    4433, 6149,  5793,  5213,  4433, 3483, 2399, 1223, 2260,  3135,  2953,  2658,  2260,  1776, 1223, 624};

namespace {

using U = std::uint32_t;

// ((x + 128) >> 8) * k, arithmetic shift, wrapping multiply.
inline U scaleMul(U x, U k) { return static_cast<U>(static_cast<std::int32_t>(x + 128u) >> 8) * k; }

inline std::uint8_t descale(U x) {
    const std::int32_t v = (static_cast<std::int32_t>(x + 32768u) >> 16) + 128;
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The scaled butterfly; out[i] is the value for position i.
inline void butterfly(U d0, U d1, U d2, U d3, U d4, U d5, U d6, U d7, U* out) {
    const U t10 = d0 + d4;
    const U t11 = d0 - d4;
    const U t13 = d2 + d6;
    const U t12 = scaleMul(d2 - d6, 362) - t13;
    const U t0 = t10 + t13;
    const U t3 = t10 - t13;
    const U t1 = t11 + t12;
    const U t2 = t11 - t12;

    const U z11 = d1 + d7;
    const U z12 = d1 - d7;
    const U z13 = d3 + d5;
    const U z10 = d5 - d3;
    const U t7 = z11 + z13;
    const U z5 = scaleMul(z10 - z12, 196);
    const U t6 = scaleMul(z12, 277) - z5 - t7;
    const U t5 = scaleMul(z11 - z13, 362) - t6;
    const U t4 = scaleMul(z10, 669) - z5 - t5;

    out[0] = t0 + t7;
    out[7] = t0 - t7;
    out[1] = t1 + t6;
    out[6] = t1 - t6;
    out[2] = t2 + t5;
    out[5] = t2 - t5;
    out[3] = t3 + t4;
    out[4] = t3 - t4;
}

}  // namespace

void idctBlock(const std::int16_t* c, const std::int32_t* q, std::uint8_t* samples) {
    U w[64];
    for (int r = 0; r < 8; ++r) {
        const std::int16_t* cr = c + 8 * r;
        const std::int32_t* qr = q + 8 * r;
        U* wr = w + 8 * r;
        if ((cr[1] | cr[2] | cr[3] | cr[4] | cr[5] | cr[6] | cr[7]) == 0) {
            const U dc = static_cast<U>(static_cast<std::int32_t>(cr[0])) * static_cast<U>(qr[0]);
            for (int j = 0; j < 8; ++j) wr[j] = dc;
            continue;
        }
        U d[8];
        for (int j = 0; j < 8; ++j) d[j] = static_cast<U>(static_cast<std::int32_t>(cr[j])) * static_cast<U>(qr[j]);
        butterfly(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], wr);
    }
    for (int j = 0; j < 8; ++j) {
        if ((w[8 + j] | w[16 + j] | w[24 + j] | w[32 + j] | w[40 + j] | w[48 + j] | w[56 + j]) == 0) {
            const std::uint8_t s = descale(w[j]);
            for (int i = 0; i < 8; ++i) samples[8 * i + j] = s;
            continue;
        }
        U o[8];
        butterfly(w[j], w[8 + j], w[16 + j], w[24 + j], w[32 + j], w[40 + j], w[48 + j], w[56 + j], o);
        for (int i = 0; i < 8; ++i) samples[8 * i + j] = descale(o[i]);
    }
}

}  // namespace Ostrel

/*
 * Turns 64 dequantised DCT coefficients into 64 sample bytes, once in plain C++ and once with
 * SSE2. Both versions run a one-dimensional butterfly over the rows and then over the columns of
 * the intermediate result, and they round to whole samples and clamp only at the end. The
 * coefficients must already carry the aanScale factors, because the butterfly leaves that scaling
 * out. The two versions match byte for byte only while they round at the same points, so a change
 * to the arithmetic of one has to be repeated in the other.
 */
#include "Idct.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ostrel {

// Fixed point with 13 fraction bits, so 8192 is 1.0. The shift by 16 in descale removes these 13
// bits and 3 more, the division by 8 that belongs to the two-dimensional transform.
const std::array<std::int32_t, 64> aanScale = {
    8192,  11363, 10703, 9633,  8192,  6436, 4433, 2260, 11363, 15760, 14846, 13361, 11363, 8928, 6149, 3135,
    10703, 14846, 13985, 12586, 10703, 8410, 5793, 2953, 9633,  13361, 12586, 11327, 9633,  7568, 5213, 2658,
    8192,  11363, 10703, 9633,  8192,  6436, 4433, 2260, 6436,  8928,  8410,  7568,  6436,  5057, 3483, 1776,
    4433,  6149,  5793,  5213,  4433,  3483, 2399, 1223, 2260,  3135,  2953,  2658,  2260,  1776, 1223, 624};

namespace {

using U = std::uint32_t;

// ((x + 128) >> 8) * k, arithmetic shift, wrapping multiply.
inline U scaleMul(U x, U k) { return static_cast<U>(static_cast<std::int32_t>(x + 128u) >> 8) * k; }

// Adding 32768 before the shift rounds to nearest; 128 then moves the signed result into the
// sample range. For a lone DC product of 80 the input is 80 * 8192 = 655360, (655360 + 32768) >>
// 16 is 10, and the sample becomes 138.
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
    // t6 needs t7, t5 needs t6 and t4 needs t5, so these steps cannot be reordered.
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

void idctBlockScalar(const std::int32_t* d, std::uint8_t* samples) {
    U w[64];
    for (int r = 0; r < 8; ++r) {
        const std::int32_t* dr = d + 8 * r;
        U* wr = w + 8 * r;
        // With only dr[0] set, the butterfly would also give dr[0] eight times, since scaleMul(0,
        // k) is (128 >> 8) * k = 0. The shortcut therefore changes no bit.
        if ((dr[1] | dr[2] | dr[3] | dr[4] | dr[5] | dr[6] | dr[7]) == 0) {
            for (int j = 0; j < 8; ++j) wr[j] = static_cast<U>(dr[0]);
            continue;
        }
        butterfly(static_cast<U>(dr[0]), static_cast<U>(dr[1]), static_cast<U>(dr[2]), static_cast<U>(dr[3]),
                  static_cast<U>(dr[4]), static_cast<U>(dr[5]), static_cast<U>(dr[6]), static_cast<U>(dr[7]), wr);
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

#if defined(__SSE2__)
namespace {

using V = __m128i;

// Low 32 bits of x * k for a constant 0 <= k < 2^15, from 16-bit products.
inline V mulConst(V x, V k16) {
    // SSE2 has no 32-bit low multiply, so k16 holds k in every 16-bit lane and both halves of x
    // are multiplied separately. The carry out of the low half is moved up by 16 and added; the
    // shift also drops the unwanted high part of the upper product. For x = -1 and k = 362 the
    // halves are 65174 and 65174 with carry 361, which gives 65535 and 65174, that is -362.
    return _mm_add_epi32(_mm_mullo_epi16(x, k16), _mm_slli_epi32(_mm_mulhi_epu16(x, k16), 16));
}

inline V scaleMulV(V x, V k16) { return mulConst(_mm_srai_epi32(_mm_add_epi32(x, _mm_set1_epi32(128)), 8), k16); }

// Treats a..d as the rows of a 4x4 matrix and swaps rows with columns. All four interleaved
// temporaries are complete before a is overwritten, so working in place is fine.
inline void transpose4(V& a, V& b, V& c, V& d) {
    const V t0 = _mm_unpacklo_epi32(a, b);
    const V t1 = _mm_unpacklo_epi32(c, d);
    const V t2 = _mm_unpackhi_epi32(a, b);
    const V t3 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(t0, t1);
    b = _mm_unpackhi_epi64(t0, t1);
    c = _mm_unpacklo_epi64(t2, t3);
    d = _mm_unpackhi_epi64(t2, t3);
}

#if defined(__GNUC__)
#define OSTREL_INLINE inline __attribute__((always_inline))
#else
#define OSTREL_INLINE inline
#endif

// The butterfly on four lanes at once, in place.
OSTREL_INLINE void butterflyV(V* d) {
    const V k362 = _mm_set1_epi16(362);
    const V k196 = _mm_set1_epi16(196);
    const V k277 = _mm_set1_epi16(277);
    const V k669 = _mm_set1_epi16(669);
    const V t10 = _mm_add_epi32(d[0], d[4]);
    const V t11 = _mm_sub_epi32(d[0], d[4]);
    const V t13 = _mm_add_epi32(d[2], d[6]);
    const V t12 = _mm_sub_epi32(scaleMulV(_mm_sub_epi32(d[2], d[6]), k362), t13);
    const V t0 = _mm_add_epi32(t10, t13);
    const V t3 = _mm_sub_epi32(t10, t13);
    const V t1 = _mm_add_epi32(t11, t12);
    const V t2 = _mm_sub_epi32(t11, t12);

    const V z11 = _mm_add_epi32(d[1], d[7]);
    const V z12 = _mm_sub_epi32(d[1], d[7]);
    const V z13 = _mm_add_epi32(d[3], d[5]);
    const V z10 = _mm_sub_epi32(d[5], d[3]);
    const V t7 = _mm_add_epi32(z11, z13);
    const V z5 = scaleMulV(_mm_sub_epi32(z10, z12), k196);
    const V t6 = _mm_sub_epi32(_mm_sub_epi32(scaleMulV(z12, k277), z5), t7);
    const V t5 = _mm_sub_epi32(scaleMulV(_mm_sub_epi32(z11, z13), k362), t6);
    const V t4 = _mm_sub_epi32(_mm_sub_epi32(scaleMulV(z10, k669), z5), t5);

    // The inputs may be overwritten only from here on, as everything above still reads d.
    d[0] = _mm_add_epi32(t0, t7);
    d[7] = _mm_sub_epi32(t0, t7);
    d[1] = _mm_add_epi32(t1, t6);
    d[6] = _mm_sub_epi32(t1, t6);
    d[2] = _mm_add_epi32(t2, t5);
    d[5] = _mm_sub_epi32(t2, t5);
    d[3] = _mm_add_epi32(t3, t4);
    d[4] = _mm_sub_epi32(t3, t4);
}

// Leaves out the 128 offset and the clamp of descale; idctBlock applies both while packing.
inline V descaleV(V x) { return _mm_srai_epi32(_mm_add_epi32(x, _mm_set1_epi32(32768)), 16); }

}  // namespace

void idctBlock(const std::int32_t* d, std::uint8_t* samples) {
    const V* rows = reinterpret_cast<const V*>(d);  // row r: rows[2r] columns 0..3, rows[2r + 1] 4..7
    V lowerBits = _mm_setzero_si128();
    for (int k = 8; k < 16; ++k) lowerBits = _mm_or_si128(lowerBits, _mm_loadu_si128(rows + k));
    const bool lowerZero = _mm_movemask_epi8(_mm_cmpeq_epi8(lowerBits, _mm_setzero_si128())) == 0xFFFF;
    if (lowerZero) {
        // The last argument of _mm_set_epi32 is lane 0, so the mask drops the DC term and keeps
        // columns 1..3 of row 0.
        V acBits = _mm_and_si128(_mm_loadu_si128(rows), _mm_set_epi32(-1, -1, -1, 0));
        for (int k = 1; k < 8; ++k) acBits = _mm_or_si128(acBits, _mm_loadu_si128(rows + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(acBits, _mm_setzero_si128())) == 0xFFFF) {
            // Only a DC term: both passes take their shortcut.
            const V fill = _mm_set1_epi8(static_cast<char>(descale(static_cast<U>(d[0]))));
            for (int i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<V*>(samples + 16 * i), fill);
            return;
        }
    }

    // Columns as vectors: top[j] holds rows 0..3 of column j, bottom[j] rows 4..7.
    V top[8];
    V bottom[8];
    for (int r = 0; r < 4; ++r) {
        // Before the transposes top[r] is still columns 0..3 of row r, and top[4 + r] columns
        // 4..7.
        top[r] = _mm_loadu_si128(rows + 2 * r);
        top[4 + r] = _mm_loadu_si128(rows + 2 * r + 1);
    }
    transpose4(top[0], top[1], top[2], top[3]);
    transpose4(top[4], top[5], top[6], top[7]);
    // Pass 1 over the rows, four rows at a time; rows 4..7 all zero (common)
    // give zero.
    butterflyV(top);
    if (lowerZero) {
        for (V& v : bottom) v = _mm_setzero_si128();
    } else {
        for (int r = 0; r < 4; ++r) {
            bottom[r] = _mm_loadu_si128(rows + 8 + 2 * r);
            bottom[4 + r] = _mm_loadu_si128(rows + 8 + 2 * r + 1);
        }
        transpose4(bottom[0], bottom[1], bottom[2], bottom[3]);
        transpose4(bottom[4], bottom[5], bottom[6], bottom[7]);
        butterflyV(bottom);
    }
    // Back to rows as vectors: left[i] holds columns 0..3 of row i, right[i] 4..7.
    V left[8] = {top[0], top[1], top[2], top[3], bottom[0], bottom[1], bottom[2], bottom[3]};
    V right[8] = {top[4], top[5], top[6], top[7], bottom[4], bottom[5], bottom[6], bottom[7]};
    // After these transposes the vector index is the row number, which is what lets the same
    // butterflyV work down the columns.
    transpose4(left[0], left[1], left[2], left[3]);
    transpose4(left[4], left[5], left[6], left[7]);
    transpose4(right[0], right[1], right[2], right[3]);
    transpose4(right[4], right[5], right[6], right[7]);
    // Pass 2 over the columns, four columns at a time.
    butterflyV(left);
    butterflyV(right);
    const V level = _mm_set1_epi16(128);
    for (int i = 0; i < 8; i += 2) {
        // A 32-bit value shifted right by 16 always fits in 16 bits, so the first pack loses
        // nothing. The saturating add keeps 32767 + 128 at 32767 instead of wrapping to a negative
        // value, and the unsigned pack then clamps to 0..255 just as descale does.
        const V a = _mm_adds_epi16(_mm_packs_epi32(descaleV(left[i]), descaleV(right[i])), level);
        const V b = _mm_adds_epi16(_mm_packs_epi32(descaleV(left[i + 1]), descaleV(right[i + 1])), level);
        _mm_storeu_si128(reinterpret_cast<V*>(samples + 8 * i), _mm_packus_epi16(a, b));
    }
}
#else
void idctBlock(const std::int32_t* d, std::uint8_t* samples) { idctBlockScalar(d, samples); }
#endif

}  // namespace Ostrel

#include "ColourConvert.h"

#include "Idct.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ostrel {

namespace {

inline std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

#if defined(__SSE2__)
// Each table is (k * (i - 128) + 2^(shift - 1)) >> shift with i - 128 in
// 16 bits; pairs (c, 1) times (k, bias) in one multiply-add give the 32-bit
// numerator exactly.
inline __m128i term(__m128i c, __m128i factors, __m128i shift) {
    const __m128i one = _mm_set1_epi16(1);
    const __m128i low = _mm_sra_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(c, one), factors), shift);
    const __m128i high = _mm_sra_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(c, one), factors), shift);
    return _mm_packs_epi32(low, high);
}

constexpr int pair(int factor, int bias) {
    return static_cast<int>((static_cast<unsigned>(bias) << 16) | (static_cast<unsigned>(factor) & 0xFFFFu));
}
#endif

}  // namespace

void convertLine(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out,
                 std::size_t count) {
    std::size_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i centre = _mm_set1_epi16(128);
    const __m128i two = _mm_set1_epi16(2);
    const __m128i three = _mm_set1_epi16(3);
    const __m128i crToR = _mm_set1_epi32(pair(1436, 512));  // (1436 i - 183296) >> 10
    const __m128i cbToB = _mm_set1_epi32(pair(1815, 512));  // (1815 i - 231808) >> 10
    const __m128i crToG = _mm_set1_epi32(pair(-731, 128));  // (93696 - 731 i) >> 8
    const __m128i cbToG = _mm_set1_epi32(pair(-352, 128));  // ((45184 - 352 i) >> 8) + 2
    const __m128i shift10 = _mm_cvtsi32_si128(10);
    const __m128i shift8 = _mm_cvtsi32_si128(8);
    const __m128i lowPixel = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const __m128i highPixel = _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0);
    // Four pixels of 4 bytes (red, green, blue, 0) to 12 bytes: each 64-bit
    // half closes up to 6 bytes and is stored 8 bytes wide; the 2 bytes too
    // many are overwritten by what follows, so the last pixel of the line is
    // left to the plain loop.
    const auto store4 = [&](std::uint8_t* o, __m128i four) {
        const __m128i closed =
            _mm_or_si128(_mm_and_si128(four, lowPixel), _mm_srli_epi64(_mm_and_si128(four, highPixel), 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), closed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 6), _mm_srli_si128(closed, 8));
    };
    for (; x + 8 < count; x += 8) {
        const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma + x)), zero);
        const __m128i b =
            _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x)), zero), centre);
        const __m128i r =
            _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x)), zero), centre);
        const __m128i rOffset = term(r, crToR, shift10);
        const __m128i bOffset = term(b, cbToB, shift10);
        const __m128i gSum = _mm_add_epi16(_mm_add_epi16(term(r, crToG, shift8), term(b, cbToG, shift8)), two);
        // Division by 4 truncating towards zero.
        const __m128i gOffset = _mm_srai_epi16(_mm_add_epi16(gSum, _mm_and_si128(_mm_srai_epi16(gSum, 15), three)), 2);
        const __m128i red = _mm_packus_epi16(_mm_add_epi16(y, rOffset), zero);
        const __m128i green = _mm_packus_epi16(_mm_add_epi16(y, gOffset), zero);
        const __m128i blue = _mm_packus_epi16(_mm_add_epi16(y, bOffset), zero);
        const __m128i redGreen = _mm_unpacklo_epi8(red, green);
        const __m128i blueZero = _mm_unpacklo_epi8(blue, zero);
        store4(out + 3 * x, _mm_unpacklo_epi16(redGreen, blueZero));
        store4(out + 3 * x + 12, _mm_unpackhi_epi16(redGreen, blueZero));
    }
#endif
    const ColourTables& t = kColourTables;
    for (; x < count; ++x) {
        const int y = luma[x];
        out[3 * x] = clampByte(y + t.crToR[cr[x]]);
        out[3 * x + 1] = clampByte(y + (t.crToG[cr[x]] + t.cbToG[cb[x]]) / 4);
        out[3 * x + 2] = clampByte(y + t.cbToB[cb[x]]);
    }
}

}  // namespace Ostrel

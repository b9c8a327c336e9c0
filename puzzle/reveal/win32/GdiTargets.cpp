#include "GdiTargets.h"

#include <algorithm>
#include <cstring>

#include <tmmintrin.h>

namespace puzzle {

namespace {

// One row of blue, green, red bytes as 32-bit pixels (the fourth byte 0).
// All but the last pixel are read four bytes at a time; the last one's
// fourth byte may lie past the surface's memory.
void WidenRowPlain(const std::uint8_t* from, std::uint32_t* to, int count) {
    for (int x = 0; x + 1 < count; ++x) {
        std::uint32_t v;
        std::memcpy(&v, from + 3 * x, sizeof v);
        to[x] = v & 0x00FFFFFFu;
    }
    const std::uint8_t* last = from + 3 * (count - 1);
    to[count - 1] = last[0] | (static_cast<std::uint32_t>(last[1]) << 8) | (static_cast<std::uint32_t>(last[2]) << 16);
}

// The same four pixels at a time: sixteen bytes read hold four pixels and a
// third, so the loop stops while six pixels remain and the plain one ends
// the row.
__attribute__((target("ssse3"))) void WidenRowSsse3(const std::uint8_t* from, std::uint32_t* to, int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int x = 0;
    for (; x + 6 <= count; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_shuffle_epi8(in, spread));
    }
    WidenRowPlain(from + 3 * x, to + x, count - x);
}

using WidenRowFn = void (*)(const std::uint8_t*, std::uint32_t*, int);

WidenRowFn PickWidenRow() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") ? WidenRowSsse3 : WidenRowPlain;
}

const WidenRowFn WidenRow = PickWidenRow();

}  // namespace

void DcBlitTarget::Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy) {
    if (m_dc == nullptr || src.IsNull() || w <= 0 || h <= 0) return;
    // Clip to the source's pixels; the device context clips the destination.
    const Rect want{sx, sy, sx + w, sy + h};
    const Rect have = IntersectRects(want, src.LogicalBounds());
    if (have.IsEmpty()) return;
    dx += have.left - sx;
    dy += have.top - sy;
    w = have.Width();
    h = have.Height();

    const int px = have.left - src.Origin().x, py = have.top - src.Origin().y;
    const int bandRows = std::clamp(kBandPixels / w, 1, h);
    // Only ever grown: a resize to a larger size would clear the new part.
    const std::size_t need = static_cast<std::size_t>(w) * static_cast<std::size_t>(bandRows);
    if (m_rows->size() < need) m_rows->resize(need);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (int top = 0; top < h; top += bandRows) {
        const int rows = std::min(bandRows, h - top);
        for (int y = 0; y < rows; ++y) {
            WidenRow(src.PixelAt(px, py + top + y), m_rows->data() + static_cast<std::size_t>(w) * y, w);
        }
        // Top-down DIB: start scan 0 and all its lines; the source origin is (0, 0).
        info.bmiHeader.biHeight = -rows;
        SetDIBitsToDevice(m_dc, dx, dy + top, static_cast<DWORD>(w), static_cast<DWORD>(rows), 0, 0, 0,
                          static_cast<UINT>(rows), m_rows->data(), &info, DIB_RGB_COLORS);
    }
}

}  // namespace puzzle

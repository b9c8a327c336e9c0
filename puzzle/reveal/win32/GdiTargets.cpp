#include "GdiTargets.h"

#include <algorithm>
#include <cstring>

namespace puzzle {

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
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // A top-down surface with DIB rows (the show's own surfaces) is handed
    // over as it is, from the block's first row: no copy of the pixels.
    if (src.Stride() == static_cast<std::ptrdiff_t>(DibStride24(src.Width()))) {
        info.bmiHeader.biWidth = src.Width();
        SetDIBitsToDevice(m_dc, dx, dy, static_cast<DWORD>(w), static_cast<DWORD>(h), px, 0, 0, static_cast<UINT>(h),
                          src.Row(py), &info, DIB_RGB_COLORS);
        return;
    }
    // Other views (any stride, either row order): pack the block first.
    const std::size_t stride = static_cast<std::size_t>(DibStride24(w));
    m_rows.resize(stride * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::memcpy(m_rows.data() + stride * static_cast<std::size_t>(y), src.PixelAt(px, py + y),
                    static_cast<std::size_t>(3 * w));
    }
    info.bmiHeader.biWidth = w;
    // Top-down DIB: start scan 0 and all h lines; the source origin is (0, 0).
    SetDIBitsToDevice(m_dc, dx, dy, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                      m_rows.data(), &info, DIB_RGB_COLORS);
}

}  // namespace puzzle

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

    // Pack the block as a top-down 24-bit DIB: surfaces may be views with any
    // stride and either row order.
    const std::size_t stride = static_cast<std::size_t>(DibStride24(w));
    m_rows.resize(stride * static_cast<std::size_t>(h));
    const int px = have.left - src.Origin().x, py = have.top - src.Origin().y;
    for (int y = 0; y < h; ++y) {
        std::memcpy(m_rows.data() + stride * static_cast<std::size_t>(y), src.PixelAt(px, py + y),
                    static_cast<std::size_t>(3 * w));
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Top-down DIB: start scan 0 and all h lines; the source origin is (0, 0).
    SetDIBitsToDevice(m_dc, dx, dy, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                      m_rows.data(), &info, DIB_RGB_COLORS);
}

}  // namespace puzzle

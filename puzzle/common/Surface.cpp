/*
 * Fills, copies and stretches 24-bit pixels through views made of a pointer, a signed stride and
 * an origin. The drawing functions clip and subtract the origin before they ask PixelAt or Row for
 * an address, since neither of those checks its arguments. OwnedSurface keeps its pixel vector and
 * its view in step by rebuilding the view on every Resize.
 */
#include "Surface.h"

#include <algorithm>
#include <cstring>

namespace puzzle {

Surface Surface::OfBottomUpDib(std::uint8_t* bits, int width, int height) {
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(DibStride24(width));
    if (bits == nullptr || width <= 0 || height <= 0) return Surface();
    // The last row in memory is the top row on screen. With width 3 and height 2 the stride is 12,
    // so the view starts at byte 12 and Row(1) steps back to byte 0.
    return Surface(bits + (height - 1) * stride, width, height, -stride);
}

Rect Surface::LogicalBounds() const {
    return Rect{m_origin.x, m_origin.y, m_origin.x + m_width, m_origin.y + m_height};
}

void Surface::Fill(const Rect& logical, ColorRef color) {
    const Rect r = IntersectRects(logical, LogicalBounds());
    if (r.IsEmpty()) return;
    const std::uint8_t b = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, red = color & 0xFF;
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint8_t* p = PixelAt(r.left - m_origin.x, y - m_origin.y);
        for (int x = r.left; x < r.right; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = red;
        }
    }
}

void OwnedSurface::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(DibStride24(width));
    // The old pixels go before the new ones come, and a smaller size gives
    // memory back: a client-sized surface at 3840 x 2160 is 24 MB.
    m_pixels.clear();
    // clear() alone keeps the capacity, so without this the old block would stay allocated.
    m_pixels.shrink_to_fit();
    m_pixels.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    // The vector's buffer may have moved, so the view must be made anew. This also puts its origin
    // back to (0, 0), and earlier copies of the view no longer point at live pixels.
    m_view = Surface(m_pixels.empty() ? nullptr : m_pixels.data(), width, height, stride);
}

void CopyRect(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy) {
    if (dst.IsNull() || src.IsNull() || w <= 0 || h <= 0) return;
    // Work in device pixels of both surfaces.
    dx -= dst.Origin().x;
    dy -= dst.Origin().y;
    sx -= src.Origin().x;
    sy -= src.Origin().y;
    // Clip the source, then the destination, moving both together.
    int clipLeft = std::max({0, -sx, -dx});
    int clipTop = std::max({0, -sy, -dy});
    // Both starts move by the same amount, so each pixel keeps its partner. With a destination
    // origin of 2, dx 0 becomes -2 and clipLeft 2; a width of 4 shrinks to 2 and copying starts at
    // source column 2.
    sx += clipLeft;
    dx += clipLeft;
    w -= clipLeft;
    sy += clipTop;
    dy += clipTop;
    h -= clipTop;
    w = std::min({w, src.Width() - sx, dst.Width() - dx});
    h = std::min({h, src.Height() - sy, dst.Height() - dy});
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        // Rows are copied one at a time because the two strides may differ in size and in sign.
        std::memmove(dst.PixelAt(dx, dy + y), src.PixelAt(sx, sy + y), static_cast<std::size_t>(3 * w));
    }
}

void StretchNearest(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect) {
    const int dw = dstRect.Width(), dh = dstRect.Height();
    const int sw = srcRect.Width(), sh = srcRect.Height();
    if (dst.IsNull() || src.IsNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const Rect visible = IntersectRects(dstRect, dst.LogicalBounds());
    if (visible.IsEmpty()) return;
    const Rect srcBounds = src.LogicalBounds();
    for (int y = visible.top; y < visible.bottom; ++y) {
        // The offset is taken from dstRect, not from the visible part, so clipping does not shift
        // the picture. Stretching 2 rows to 4 maps offsets 0, 1, 2, 3 to 0, 0, 1, 1. The product
        // is 64-bit so that it cannot overflow before the division.
        const int sy = srcRect.top + static_cast<int>(static_cast<std::int64_t>(y - dstRect.top) * sh / dh);
        // A source position outside src leaves the destination pixels as they were.
        if (sy < srcBounds.top || sy >= srcBounds.bottom) continue;
        const std::uint8_t* srcRow = src.Row(sy - src.Origin().y);
        std::uint8_t* out = dst.PixelAt(visible.left - dst.Origin().x, y - dst.Origin().y);
        for (int x = visible.left; x < visible.right; ++x, out += 3) {
            const int sx = srcRect.left + static_cast<int>(static_cast<std::int64_t>(x - dstRect.left) * sw / dw);
            if (sx < srcBounds.left || sx >= srcBounds.right) continue;
            const std::uint8_t* in = srcRow + 3 * (sx - src.Origin().x);
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
}

}  // namespace puzzle

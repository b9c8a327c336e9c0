// A 24-bit pixel surface (blue, green, red bytes) that the puzzle draws into:
// the back buffer, the frame, piece bitmaps and the picture are all viewed
// through it. Row 0 is the top row on screen; a negative stride views a
// bottom-up DIB without copying it. The Windows shell backs surfaces that
// reach the screen with DIB sections.
//
// Like a device context, a surface has a window origin: drawing operations
// take logical coordinates, and logical (x, y) lands on pixel
// (x - origin.x, y - origin.y). Everything is clipped to the pixels that exist.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PuzzleTypes.h"

namespace puzzle {

class Surface {
public:
    Surface() = default;
    // A view of pixels owned elsewhere; top points at the top row.
    Surface(std::uint8_t* top, int width, int height, std::ptrdiff_t stride)
        : m_top(top), m_width(width), m_height(height), m_stride(stride) {}

    // A view of a bottom-up 24-bit DIB (row 0 in memory = bottom row).
    static Surface OfBottomUpDib(std::uint8_t* bits, int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::ptrdiff_t Stride() const { return m_stride; }
    bool IsNull() const { return m_top == nullptr || m_width <= 0 || m_height <= 0; }

    std::uint8_t* Row(int y) const { return m_top + y * m_stride; }
    std::uint8_t* PixelAt(int x, int y) const { return Row(y) + 3 * x; }

    Point Origin() const { return m_origin; }
    void SetOrigin(Point origin) { m_origin = origin; }

    // Device (pixel) rectangle of the whole surface, and the same in logical coordinates.
    Rect Bounds() const { return Rect{0, 0, m_width, m_height}; }
    Rect LogicalBounds() const;

    void Fill(const Rect& logical, ColorRef color);

private:
    std::uint8_t* m_top = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::ptrdiff_t m_stride = 0;
    Point m_origin;
};

// A surface that owns its pixels (top-down rows, stride a multiple of 4).
class OwnedSurface {
public:
    OwnedSurface() = default;
    OwnedSurface(int width, int height) { Resize(width, height); }
    void Resize(int width, int height);
    Surface& View() { return m_view; }
    const Surface& View() const { return m_view; }
    // Bytes of memory the surface holds, exactly its pixels.
    std::size_t HeldBytes() const { return m_pixels.capacity(); }

private:
    std::vector<std::uint8_t> m_pixels;
    Surface m_view;
};

// BitBlt SRCCOPY: copies w x h pixels from logical (sx, sy) of src to logical
// (dx, dy) of dst, clipped on both sides.
void CopyRect(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy);

// StretchBlt with the colour-on-colour mode: nearest neighbour, rows and
// columns dropped or repeated, never blended. Destination and source
// rectangles in logical coordinates; clipped to both surfaces.
void StretchNearest(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect);

}  // namespace puzzle

// An even-odd polygon region kept as horizontal spans per pixel row plus its
// bounding box. A pixel (x, y) is inside when its centre (x + 0.5, y + 0.5)
// lies inside the polygon by the even-odd rule, so two polygons that share an
// edge cover the pixels along it exactly once between them.
#pragma once
#include <cstdint>
#include <vector>

#include "PuzzleTypes.h"
#include "Surface.h"

namespace puzzle {

class Region {
public:
    struct Span {
        int left;   // first pixel inside
        int right;  // first pixel outside
    };

    Region() = default;

    // Replaces the region by the polygon through points[0..count-1] (closed
    // implicitly), filled with the alternate (even-odd) rule.
    void SetPolygon(const Point* points, int count);
    void Clear();

    // True once SetPolygon has run (even when the polygon covers no pixel).
    bool Exists() const { return m_exists; }
    bool IsEmpty() const { return m_box.IsEmpty(); }

    // Bounding box of the covered pixels (right and bottom exclusive), empty
    // when nothing is covered.
    Rect Box() const { return m_box; }

    void Offset(int dx, int dy);

    bool Contains(int x, int y) const;
    int Area() const;

    // Spans of one row (y in region coordinates); empty outside the box.
    const Span* RowBegin(int y) const;
    const Span* RowEnd(int y) const;

    // The part of the region inside a rectangle.
    Region Intersected(const Rect& rect) const;

private:
    Rect m_box;
    bool m_exists = false;
    std::vector<Span> m_spans;              // row by row from m_box.top, left to right
    std::vector<std::uint32_t> m_rowStart;  // m_box height + 1 entries into m_spans
};

// Copies src onto dst through a region: the pixel of src at logical (sx + i,
// sy + j) lands on dst's logical (dx + i, dy + j) for every i < w, j < h whose
// destination pixel, in dst's DEVICE coordinates, lies in the region moved by
// (rgnDx, rgnDy) and inside deviceClip. Clipped to both surfaces.
void CopyThroughRegion(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy,
                       const Region& rgn, int rgnDx, int rgnDy, const Rect& deviceClip);

// The same with nearest-neighbour stretching of srcRect onto dstRect (both
// logical), mapping like StretchNearest.
void StretchThroughRegion(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect, const Region& rgn,
                          int rgnDx, int rgnDy, const Rect& deviceClip);

}  // namespace puzzle

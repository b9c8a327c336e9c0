/*
 * Keeps a set of pixels as horizontal spans and copies images through it. Spans are half-open, lie
 * row by row in m_spans, and are sorted and separated by gaps within a row. m_rowStart has one
 * entry per row of the box plus a closing one, so a row's spans run from its own entry to the
 * next. SetPolygon builds this form from an outline, Intersected cuts it to a rectangle, and the
 * copy functions walk it through RowBegin and RowEnd. The box fits the spans tightly, which lets
 * callers clip against it first.
 */
#include "Region.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace puzzle {
namespace {

// floor(num / den) for den > 0.
std::int64_t FloorDiv(std::int64_t num, std::int64_t den) {
    // C++ division truncates toward zero: -7 / 4 gives -1 with remainder -3, so q drops to the
    // floor, -2.
    std::int64_t q = num / den;
    if ((num % den) != 0 && num < 0) --q;
    return q;
}

// Scratch buffers reused between polygons so that building a region does not
// allocate once they have grown.
struct PolygonScratch {
    // Holds crossings per row at first, then each row's start in crossings, and finally each row's
    // end.
    std::vector<std::uint32_t> rowCount;
    std::vector<int> crossings;
};

// One scratch per thread, so threads can build regions at the same time; within a thread each
// build overwrites the last one's contents.
PolygonScratch& Scratch() {
    thread_local PolygonScratch scratch;
    return scratch;
}

}  // namespace

void Region::Clear() {
    m_box = Rect{};
    m_exists = false;
    m_spans.clear();
    m_rowStart.clear();
}

// Fills by the even-odd rule: the crossings of each row are sorted and pixels between the first
// and second, third and fourth and so on are inside. A missing or flat polygon gives a region that
// exists but holds no pixels, unlike one after Clear.
void Region::SetPolygon(const Point* points, int count) {
    Clear();
    m_exists = true;
    if (points == nullptr || count < 3) return;

    int ymin = std::numeric_limits<int>::max(), ymax = std::numeric_limits<int>::min();
    for (int i = 0; i < count; ++i) {
        ymin = std::min(ymin, points[i].y);
        ymax = std::max(ymax, points[i].y);
    }
    if (ymax <= ymin) return;
    const int rows = ymax - ymin;

    // Each edge crosses the pixel centres y + 0.5 of the rows ya <= y < yb
    // (ya < yb its end rows). First count the crossings per row, then store them.
    PolygonScratch& sc = Scratch();
    // Counts go one slot above their row, so that summing turns them into starts: counts 2, 4, 2
    // are stored as 0, 2, 4, 2 and become 0, 2, 6, 8, the last being the total.
    sc.rowCount.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (int i = 0; i < count; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % count];
        if (a.y == b.y) continue;
        const int ya = std::min(a.y, b.y), yb = std::max(a.y, b.y);
        // Leaving out the lower end row counts a vertex between two edges once where the outline
        // passes through it, and twice or not at all where it turns back. This keeps the number of
        // crossings in a row even, as the pairing needs.
        for (int y = ya; y < yb; ++y) ++sc.rowCount[static_cast<std::size_t>(y - ymin) + 1];
    }
    for (int r = 0; r < rows; ++r)
        sc.rowCount[static_cast<std::size_t>(r) + 1] += sc.rowCount[static_cast<std::size_t>(r)];
    sc.crossings.resize(sc.rowCount[static_cast<std::size_t>(rows)]);
    // rowCount[r] now is the start of row r; use a moving cursor per row.
    std::vector<std::uint32_t>& cursor = sc.rowCount;
    for (int i = 0; i < count; ++i) {
        Point a = points[i];
        Point b = points[(i + 1) % count];
        if (a.y == b.y) continue;
        // With the upper end first, an edge gives the same crossings in whichever direction it is
        // listed, so two polygons sharing it meet without gap or overlap.
        if (a.y > b.y) std::swap(a, b);
        // The first pixel whose centre lies right of (or on) the edge:
        // ceil(x(y + 0.5) - 0.5) with x(t) = a.x + (t - a.y) * (b.x - a.x) / (b.y - a.y).
        const std::int64_t ey = b.y - a.y;
        const std::int64_t ex = static_cast<std::int64_t>(b.x) - a.x;
        const std::int64_t den = 2 * ey;
        for (int y = a.y; y < b.y; ++y) {
            // The formula above over the common denominator 2 * ey, in integers so that nothing is
            // rounded early. For the edge (0,0) to (3,2), den is 4: row 0 has num = 3 - 2 = 1 and
            // x = 1, row 1 has num = 9 - 2 = 7 and x = 2.
            const std::int64_t num =
                2 * static_cast<std::int64_t>(a.x) * ey + (2 * static_cast<std::int64_t>(y - a.y) + 1) * ex - ey;
            // Negating before and after turns the floor into a ceiling.
            const std::int64_t x = -FloorDiv(-num, den);
            sc.crossings[cursor[static_cast<std::size_t>(y - ymin)]++] = static_cast<int>(x);
        }
    }
    // After the fill, cursor[r] is the end of row r and cursor[r - 1] its start.

    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
    std::vector<std::uint32_t> rowStart;
    rowStart.reserve(static_cast<std::size_t>(rows) + 1);
    m_spans.reserve(static_cast<std::size_t>(sc.crossings.size() / 2));
    for (int r = 0; r < rows; ++r) {
        const std::uint32_t begin = r == 0 ? 0 : cursor[static_cast<std::size_t>(r) - 1];
        const std::uint32_t end = cursor[static_cast<std::size_t>(r)];
        int* first = sc.crossings.data() + begin;
        int* last = sc.crossings.data() + end;
        std::sort(first, last);
        rowStart.push_back(static_cast<std::uint32_t>(m_spans.size()));
        const std::size_t before = m_spans.size();
        for (int* p = first; p + 1 < last; p += 2) {
            // Two edges can pass between the same pixel centres; such a pair covers no pixel.
            if (p[0] >= p[1]) continue;
            // Touching pairs are joined: 2..5 and 5..9 become 2..9, so a gap of at least one pixel
            // remains between the spans of a row.
            if (m_spans.size() > before && m_spans.back().right >= p[0]) {
                m_spans.back().right = std::max(m_spans.back().right, p[1]);
            } else {
                m_spans.push_back(Span{p[0], p[1]});
            }
        }
        // Only rows with pixels widen the box. The spans are sorted, so the row's first one has
        // its left end and the last one its right end.
        if (m_spans.size() > before) {
            top = std::min(top, ymin + r);
            bottom = ymin + r + 1;
            left = std::min(left, m_spans[before].left);
            right = std::max(right, m_spans.back().right);
        }
    }
    rowStart.push_back(static_cast<std::uint32_t>(m_spans.size()));
    if (m_spans.empty()) {
        m_spans.clear();
        return;
    }
    // Keep the rows from top to bottom only.
    const std::size_t skip = static_cast<std::size_t>(top - ymin);
    const std::size_t keep = static_cast<std::size_t>(bottom - top);
    // One entry more than the kept rows, for the end of the last one. The indices need no
    // rebasing, because the rows dropped above top hold no spans and row top therefore starts at
    // 0. Empty rows further down stay, with equal start and end.
    m_rowStart.assign(rowStart.begin() + static_cast<std::ptrdiff_t>(skip),
                      rowStart.begin() + static_cast<std::ptrdiff_t>(skip + keep + 1));
    m_box = Rect{left, top, right, bottom};
}

void Region::Offset(int dx, int dy) {
    if (IsEmpty()) return;
    for (Span& s : m_spans) {
        s.left += dx;
        s.right += dx;
    }
    // The row starts count from the box top, so moving the box is enough for them.
    m_box.Offset(dx, dy);
}

// Outside the box both this and RowEnd return null, so a loop from one to the other does not run.
// The pointers hold only until the region's spans change.
const Region::Span* Region::RowBegin(int y) const {
    if (y < m_box.top || y >= m_box.bottom) return nullptr;
    return m_spans.data() + m_rowStart[static_cast<std::size_t>(y - m_box.top)];
}

const Region::Span* Region::RowEnd(int y) const {
    if (y < m_box.top || y >= m_box.bottom) return nullptr;
    return m_spans.data() + m_rowStart[static_cast<std::size_t>(y - m_box.top) + 1];
}

bool Region::Contains(int x, int y) const {
    for (const Span* s = RowBegin(y); s != RowEnd(y); ++s) {
        if (x >= s->left && x < s->right) return true;
    }
    return false;
}

int Region::Area() const {
    int area = 0;
    // Spans never overlap, so every pixel counts once.
    for (const Span& s : m_spans) area += s.right - s.left;
    return area;
}

Region Region::Intersected(const Rect& rect) const {
    Region out;
    // Cutting away all the pixels leaves a region that exists but is empty, as long as the source
    // region exists.
    out.m_exists = m_exists;
    const Rect clip = IntersectRects(rect, m_box);
    if (clip.IsEmpty()) return out;
    // The limits start inverted so that the first row with pixels sets them; top == clip.bottom
    // means that none has been found yet.
    int top = clip.bottom, bottom = clip.top, left = clip.right, right = clip.left;
    std::vector<std::uint32_t> rowStart;
    for (int y = clip.top; y < clip.bottom; ++y) {
        rowStart.push_back(static_cast<std::uint32_t>(out.m_spans.size()));
        const std::size_t before = out.m_spans.size();
        for (const Span* s = RowBegin(y); s != RowEnd(y); ++s) {
            const int l = std::max(s->left, clip.left), r = std::min(s->right, clip.right);
            if (l < r) out.m_spans.push_back(Span{l, r});
        }
        if (out.m_spans.size() > before) {
            if (top == clip.bottom) top = y;
            bottom = y + 1;
            left = std::min(left, out.m_spans[before].left);
            right = std::max(right, out.m_spans.back().right);
        }
    }
    rowStart.push_back(static_cast<std::uint32_t>(out.m_spans.size()));
    if (out.m_spans.empty()) return out;
    const std::size_t skip = static_cast<std::size_t>(top - clip.top);
    out.m_rowStart.assign(rowStart.begin() + static_cast<std::ptrdiff_t>(skip),
                          rowStart.begin() + static_cast<std::ptrdiff_t>(skip) + (bottom - top) + 1);
    out.m_box = Rect{left, top, right, bottom};
    return out;
}

// Copies 24-bit pixels one to one where the shifted region, the clip and both surfaces overlap.
// The positions dx, dy and sx, sy are logical, while rgnDx, rgnDy carry region coordinates to
// device pixels of dst.
void CopyThroughRegion(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy,
                       const Region& rgn, int rgnDx, int rgnDy, const Rect& deviceClip) {
    if (dst.IsNull() || src.IsNull() || w <= 0 || h <= 0 || rgn.IsEmpty()) return;
    // Device coordinates of both surfaces.
    const int ddx = dx - dst.Origin().x, ddy = dy - dst.Origin().y;
    const int dsx = sx - src.Origin().x, dsy = sy - src.Origin().y;
    Rect area{ddx, ddy, ddx + w, ddy + h};
    area = IntersectRects(area, dst.Bounds());
    area = IntersectRects(area, deviceClip);
    Rect rgnBox = rgn.Box();
    rgnBox.Offset(rgnDx, rgnDy);
    area = IntersectRects(area, rgnBox);
    // Destination pixels whose source exists.
    area = IntersectRects(area, Rect{ddx - dsx, ddy - dsy, ddx - dsx + src.Width(), ddy - dsy + src.Height()});
    if (area.IsEmpty()) return;
    for (int y = area.top; y < area.bottom; ++y) {
        // The region is asked in its own coordinates, so the shift is taken back.
        const Region::Span* s = rgn.RowBegin(y - rgnDy);
        const Region::Span* e = rgn.RowEnd(y - rgnDy);
        if (s == e) continue;
        std::uint8_t* out = dst.Row(y);
        const std::uint8_t* in = src.Row(y - ddy + dsy);
        for (; s != e; ++s) {
            const int l = std::max(s->left + rgnDx, area.left);
            const int r = std::min(s->right + rgnDx, area.right);
            if (l >= r) continue;
            // Three bytes per pixel. With ddx = 100 and dsx = 0, device column 120 reads source
            // column 20. The two ranges must not overlap in memory, as memcpy requires.
            std::memcpy(out + 3 * l, in + 3 * (l - ddx + dsx), static_cast<std::size_t>(3 * (r - l)));
        }
    }
}

// Scales by picking one source pixel per destination pixel, without blending. As in the unscaled
// copy, the region and the clip count in device pixels of dst.
void StretchThroughRegion(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect, const Region& rgn,
                          int rgnDx, int rgnDy, const Rect& deviceClip) {
    const int dw = dstRect.Width(), dh = dstRect.Height();
    const int sw = srcRect.Width(), sh = srcRect.Height();
    if (dst.IsNull() || src.IsNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || rgn.IsEmpty()) return;
    Rect devRect = dstRect;
    devRect.Offset(-dst.Origin().x, -dst.Origin().y);
    Rect area = IntersectRects(devRect, dst.Bounds());
    area = IntersectRects(area, deviceClip);
    Rect rgnBox = rgn.Box();
    rgnBox.Offset(rgnDx, rgnDy);
    area = IntersectRects(area, rgnBox);
    if (area.IsEmpty()) return;
    const Rect srcBounds = src.LogicalBounds();
    for (int y = area.top; y < area.bottom; ++y) {
        const Region::Span* s = rgn.RowBegin(y - rgnDy);
        const Region::Span* e = rgn.RowEnd(y - rgnDy);
        if (s == e) continue;
        // Measured from the whole target rectangle, not the clipped area, so a partial redraw
        // picks the same source rows as a full one. With sh = 2 and dh = 4, rows 0..3 read 0, 0,
        // 1, 1.
        const int sy = srcRect.top + static_cast<int>(static_cast<std::int64_t>(y - devRect.top) * sh / dh);
        if (sy < srcBounds.top || sy >= srcBounds.bottom) continue;
        const std::uint8_t* in = src.Row(sy - src.Origin().y);
        std::uint8_t* out = dst.Row(y);
        for (; s != e; ++s) {
            const int l = std::max(s->left + rgnDx, area.left);
            const int r = std::min(s->right + rgnDx, area.right);
            for (int x = l; x < r; ++x) {
                const int sx = srcRect.left + static_cast<int>(static_cast<std::int64_t>(x - devRect.left) * sw / dw);
                // srcRect may reach past the source; destination pixels without a source pixel
                // keep their content.
                if (sx < srcBounds.left || sx >= srcBounds.right) continue;
                const std::uint8_t* p = in + 3 * (sx - src.Origin().x);
                std::uint8_t* q = out + 3 * x;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        }
    }
}

}  // namespace puzzle

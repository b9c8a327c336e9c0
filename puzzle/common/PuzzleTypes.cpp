/*
 * Intersects and joins half-open rectangles by picking the inner or the outer edges.
 */
#include "PuzzleTypes.h"

#include <algorithm>

namespace puzzle {

Rect IntersectRects(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that only touch, such as 0..10 and 10..20, leave left equal to right and count as
    // empty.
    if (r.IsEmpty()) r.SetEmpty();
    return r;
}

Rect UnionRects(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b.IsEmpty() ? Rect{} : b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace puzzle

/*
 * Cuts a piece from four corners in 1/64 pixels and keeps its outline and region in step with
 * scale and angle. BuildShape fixes the sides, pivot and home box; BuildOutline, then BuildRegion,
 * derive the display shape and run again after each change. Neighbours shape a shared side
 * separately, yet it fits, because its control points follow from its end points and g_picture
 * alone.
 */
#include <algorithm>
#include <cstdint>

#include "Piece.h"
#include "Random.h"

namespace puzzle {

// Puts the end with the larger y first, or the larger x when level, so both neighbours start
// alike. True tells the caller to reverse the finished side.
bool CanonicalOrder(Point& p, Point& q) {
    if (p.y < q.y || (p.y == q.y && p.x < q.x)) {
        std::swap(p, q);
        return true;
    }
    return false;
}

CJigsawPiece::CJigsawPiece(Point topLeft, Point topRight, Point bottomRight, Point bottomLeft)
    : m_ptCorner{topLeft, topRight, bottomRight, bottomLeft} {
    BuildShape();
}

void CJigsawPiece::BuildShape() {
    for (int e = 0; e < 4; ++e) {
        Point p = m_ptCorner[e];
        Point q = m_ptCorner[(e + 1) % 4];
        const bool swapped = CanonicalOrder(p, q);
        m_edges[e].assign({p, q});
        ShapeEdge(e, swapped);
    }
    std::int64_t sx = 0, sy = 0;
    for (const Point& c : m_ptCorner) {
        sx += c.x;
        sy += c.y;
    }
    // BuildOutline turns about the pivot, so it comes first. Turning later leaves m_rcHome alone:
    // UpdateRotatedBox starts from it.
    m_ptPivot = Point{static_cast<int>(sx / 4), static_cast<int>(sy / 4)};
    BuildOutline();
    BuildRegion();
    m_rcHome = m_rgn.Box();
    UpdateRotatedBox();
}

void CJigsawPiece::ShapeEdge(int side, bool swapped) {
    std::vector<Point>& edge = m_edges[side];
    const Point p1 = edge.front();
    const Point p2 = edge.back();
    const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    SeedRandom(static_cast<std::uint32_t>(static_cast<std::int64_t>(x1) + y1 + x2 + y2));

    const int dx = x2 - x1, dy = y2 - y1;
    const Point mid{x1 + 8 * dx / 16, y1 + 8 * dy / 16};
    Point a{x1 + 3 * dx / 16, y1 + 3 * dy / 16};
    Point b{x1 + 13 * dx / 16, y1 + 13 * dy / 16};

    const std::int64_t w64 = 64 * static_cast<std::int64_t>(g_picture.width);
    const std::int64_t h64 = 64 * static_cast<std::int64_t>(g_picture.height);
    const bool border = (x1 == x2 && (x1 == 0 || x1 == w64)) || (y1 == y2 && (y1 == 0 || y1 == h64));
    if (border) {
        // Straight, but like every side it runs from corner side to corner side + 1.
        if (swapped) std::reverse(edge.begin(), edge.end());
        return;
    }

    const int r1 = NextRandom();
    const int ox = (2 * (r1 % 2) - 1) * (y1 - y2) / 3;
    const int r2 = NextRandom();
    const int oy = (2 * (r2 % 2) - 1) * dx / 3;
    a.x += ox;
    a.y += oy;
    b.x += ox;
    b.y += oy;
    // An inner side from (960, 640) to (0, 640) gets mid (480, 640), a (780, y) and b (180, y), y
    // being 320 or 960. Passing mid twice narrows the tab's neck.
    edge.assign({p1, mid, a, b, mid, p2});
    if (swapped) std::reverse(edge.begin(), edge.end());
}

namespace {

// One coordinate of the uniform cubic B-spline through q0..q3 at t, rounded
// by adding a half and truncating.
int SplineValue(double q0, double q1, double q2, double q3, double t) {
    const double sixth = 1.0 / 6.0;
    const double a = (q3 - (q0 - 3 * q1 + 3 * q2)) * sixth;
    const double b = (q0 - 2 * q1 + q2) * 0.5;
    const double c = (q2 - q0) * 0.5;
    const double d = (q0 + q2 + 4 * q1) * sixth;
    return static_cast<int>(((a * t + b) * t + c) * t + d + 0.5);
}

}  // namespace

void SampleSide(const std::vector<Point>& edge, std::vector<Point>& out) {
    const std::size_t n = edge.size();
    if (n < 2) {
        out.insert(out.end(), edge.begin(), edge.end());
        return;
    }
    if (n == 2) {
        out.push_back(edge[0]);
        out.push_back(edge[1]);
        return;
    }
    // Padded list Q = [P0, P0, P1, ..., P(n-1), P(n-1)].
    auto q = [&](std::size_t i) -> const Point& { return edge[i == 0 ? 0 : (i > n ? n - 1 : i - 1)]; };
    // The spline starts at (5 * P0 + P1) / 6, so the end points are added for sides to meet at
    // corners. Six control points give 5 * 5 + 2 = 27 points.
    out.push_back(edge[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Point& q0 = q(i);
        const Point& q1 = q(i + 1);
        const Point& q2 = q(i + 2);
        const Point& q3 = q(i + 3);
        for (double t = 0.0; t < 1.0; t += 0.2) {
            out.push_back(Point{SplineValue(q0.x, q1.x, q2.x, q3.x, t), SplineValue(q0.y, q1.y, q2.y, q3.y, t)});
        }
    }
    out.push_back(edge[n - 1]);
}

void CJigsawPiece::BuildOutline() {
    m_outline.clear();
    m_outline.reserve(4 * 27);
    for (const std::vector<Point>& edge : m_edges) SampleSide(edge, m_outline);
    // To display pixels at the home position: turn about the pivot, scale, round.
    const std::int64_t scale = m_nScale;
    for (Point& p : m_outline) {
        const Point t = TurnPoint(p, m_ptPivot, m_nSin, m_nCos);
        // 1/64 pixel times percent, hence 6400: 100 at 100 percent gives 13200 / 6400 = 2.
        p = Point{static_cast<int>((t.x * scale + 3200) / 6400), static_cast<int>((t.y * scale + 3200) / 6400)};
    }
}

void CJigsawPiece::BuildRegion() {
    // Packed pixels follow the region's spans, and Draw checks only their validity and size, so
    // they must not outlive the region.
    DropPacked();
    m_rgn.SetPolygon(m_outline.data(), static_cast<int>(m_outline.size()));
}

void CJigsawPiece::SetScale(int percent) {
    CPiece::SetScale(percent);
    BuildOutline();
    BuildRegion();
}

void CJigsawPiece::RotateBy(int delta) {
    // Turning by -800 from 10 gives -430 % 360 = -70, then 290. The outline is rebuilt from
    // m_edges at the total angle, so rounding errors don't add up.
    int angle = (delta + m_nAngle + 360) % 360;
    if (angle < 0) angle += 360;
    m_nAngle = angle;
    m_nSin = SinTimes64(angle);
    m_nCos = CosTimes64(angle);
    BuildOutline();
    BuildRegion();
    UpdateRotatedBox();
}

}  // namespace puzzle

/*
 * Cuts the picture into a jittered grid of jigsaw pieces, scatters and shuffles them, puts them
 * back together and draws them. Cut runs the steps in a fixed order, because BuildPieces chooses
 * the display scale that ScatterPieces and the dirty rectangle then depend on. The order of
 * m_groups is the stacking order: the head lies on top, and drawing goes from the tail to the
 * head. Display coordinates start at the assembled picture's top left corner, and the picture is
 * centred in the client area.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "EngineHost.h"
#include "PieceGroup.h"
#include "Puzzle.h"
#include "Random.h"

namespace puzzle {

Size CPuzzle::ClientSize() const {
    if (m_pHost == nullptr) return Size{};
    return Size{m_pHost->ClientWidth(), m_pHost->ClientHeight()};
}

Size CPuzzle::GetDisplaySize() const {
    return Size{static_cast<int>(static_cast<std::int64_t>(m_bmih.biWidth) * m_nScale / 100),
                static_cast<int>(static_cast<std::int64_t>(m_bmih.biHeight) * m_nScale / 100)};
}

void CPuzzle::DeletePieces() {
    while (!m_groups.empty()) m_groups.pop_front();
    ReleaseSpareBuffers();
}

void CPuzzle::Cut() {
    DeletePieces();
    // A target of 8 to 37 for a non-negative random number; rounding to whole rows and columns can
    // give a different final count.
    m_nPieces = NextRandom() % 30 + 8;
    BuildPieces();
    ScatterPieces();
    const Size client = ClientSize();
    const Size display = GetDisplaySize();
    // The whole client area in display coordinates. A display width of 600 in a client of 800
    // gives dx = -100, so the rectangle runs from -100 to 700.
    const int dx = (display.cx - client.cx) / 2;
    const int dy = (display.cy - client.cy) / 2;
    m_rcDirty = Rect{dx, dy, dx + client.cx, dy + client.cy};
}

void CPuzzle::BuildPieces() {
    const int W = m_bmih.biWidth;
    const int H = m_bmih.biHeight;
    if (W <= 0 || H <= 0) {
        m_nRows = m_nCols = 0;
        return;
    }
    const int target = std::max(m_nPieces, 1);

    // Side of a square cell when the area is shared among target pieces. For 800 x 600 and 20
    // pieces s is about 154.9, which gives 4 rows, 5 columns and j = 31, so inner corners shift by
    // -15..15 pixels.
    const double s = std::sqrt(static_cast<double>(W) * H / target);
    const int j = std::max(static_cast<int>(s + 0.5) / 5, 1);
    // A picture so elongated that one count would round to 0 still gets one
    // row or column.
    m_nRows = std::max(static_cast<int>(H / s + 0.5), 1);
    m_nCols = std::max(static_cast<int>(W / s + 0.5), 1);

    const int cols1 = m_nCols + 1;
    std::vector<Point> grid;
    grid.reserve(static_cast<std::size_t>(m_nRows + 1) * static_cast<std::size_t>(cols1));
    for (int r = 0; r <= m_nRows; ++r) {
        for (int c = 0; c <= m_nCols; ++c) {
            int x = static_cast<int>(static_cast<std::int64_t>(c) * W / m_nCols);
            int y = static_cast<int>(static_cast<std::int64_t>(r) * H / m_nRows);
            // Corners on the picture's border slide only along it, which keeps the outer edge
            // straight.
            if (x != 0 && x != W) x += NextRandom() % j - j / 2;
            if (y != 0 && y != H) y += NextRandom() % j - j / 2;
            grid.push_back(Point{64 * x, 64 * y});
        }
    }

    const std::int64_t stride = DibStride24(W);
    // Borrowed, not copied: m_pBits must stay in place for as long as pieces are rendered from it.
    g_picture.bits = m_pBits.empty() ? nullptr : m_pBits.data();
    g_picture.width = W;
    g_picture.height = H;
    g_picture.stride = stride;
    // Never read past the pixels the document really holds.
    g_picture.size = std::min<std::int64_t>(stride * H, static_cast<std::int64_t>(m_pBits.size()));

    const int count = m_nRows * m_nCols;
    for (int k = 0; k < count; ++k) {
        const int r = k / m_nCols, c = k % m_nCols;
        // Grid rows hold m_nCols + 1 corners. With 5 columns, k = 7 is row 1, column 2, so o = 8
        // and the corners are 8, 9, 15 and 14, clockwise from top left. Neighbours use the same
        // grid points, so their shared sides have the same ends.
        const std::size_t o = static_cast<std::size_t>(c + r * cols1);
        auto piece =
            std::make_unique<CJigsawPiece>(grid[o], grid[o + 1], grid[o + static_cast<std::size_t>(m_nCols) + 2],
                                           grid[o + static_cast<std::size_t>(m_nCols) + 1]);
        m_groups.push_back(std::make_unique<CPieceGroup>(*this, std::move(piece)));
    }

    // A window too small for one percent still shows the picture at 1 %.
    const Size client = ClientSize();
    // The largest whole percentage at which the picture fills at most 75 % of the client area on
    // both axes: a client of 1000 x 700 and a picture of 800 x 600 give min(93, 87) = 87.
    m_nScale = static_cast<int>(
        std::min(static_cast<std::int64_t>(client.cx) * 75 / W, static_cast<std::int64_t>(client.cy) * 75 / H));
    if (m_nScale < 1) m_nScale = 1;
    for (auto& group : m_groups) group->SetScale(m_nScale);
}

void CPuzzle::ScatterPieces() {
    const Size client = ClientSize();
    const std::int64_t S = std::max(m_nScale, 1);
    const Size display = GetDisplaySize();
    // The client area divided by the scale, so in unscaled picture units, then shifted to centre
    // it on the picture.
    Rect bounds{0, 0, static_cast<int>(client.cx * 100 / S), static_cast<int>(client.cy * 100 / S)};
    bounds.Offset(static_cast<int>((display.cx - client.cx) * 100 / (2 * S)),
                  static_cast<int>((display.cy - client.cy) * 100 / (2 * S)));
    for (auto& group : m_groups) group->Scatter(bounds);

    // Shuffle: reverse into a scratch list, then draw the groups out of it at
    // random positions, each onto the head.
    std::list<std::unique_ptr<CPieceGroup>> scratch;
    while (!m_groups.empty()) scratch.splice(scratch.begin(), m_groups, m_groups.begin());
    while (!scratch.empty()) {
        const int i = NextRandom() % static_cast<int>(scratch.size());
        m_groups.splice(m_groups.begin(), scratch, std::next(scratch.begin(), i));
    }
}

void CPuzzle::BringToFront(CPieceGroup* group) {
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (it->get() == group) {
            m_groups.splice(m_groups.begin(), m_groups, it);
            return;
        }
    }
}

void CPuzzle::Assemble() {
    auto it = m_groups.begin();
    while (it != m_groups.end()) {
        // Taken before BringToFront relinks the node. After B of A, B, C moves to the head its
        // successor is A, so stepping on from it would alternate between A and B and never reach
        // C.
        const auto next = std::next(it);
        CPieceGroup* group = it->get();
        BringToFront(group);
        group->RotateTo(nullptr);
        group->MoveToOffset(0, 0);
        it = next;
    }
}

void CPuzzle::DrawPieces(Surface& dc, int clientWidth, int clientHeight) {
    DrawPieces(dc, clientWidth, clientHeight, dc.LogicalBounds());
}

void CPuzzle::DrawPieces(Surface& dc, int clientWidth, int clientHeight, const Rect& clip, BitmapUse use) {
    const Point saved = dc.Origin();
    Rect deviceClip = clip;
    // Logical to device coordinates, using the caller's origin, so this must come before SetOrigin
    // below.
    deviceClip.Offset(-saved.x, -saved.y);
    deviceClip = IntersectRects(deviceClip, dc.Bounds());
    const Size display = GetDisplaySize();
    // A device pixel is a logical one minus the origin, so a negative origin moves the picture
    // inward: display 600 in client 800 gives -100, and display column 0 lands on device column
    // 100.
    dc.SetOrigin(Point{saved.x + (display.cx - clientWidth) / 2, saved.y + (display.cy - clientHeight) / 2});
    const CPiece::BitmapUse pieceUse = use == BitmapUse::Release ? CPiece::BitmapUse::Release : CPiece::BitmapUse::Keep;
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) (*it)->Draw(dc, deviceClip, pieceUse);
    dc.SetOrigin(saved);
}

}  // namespace puzzle

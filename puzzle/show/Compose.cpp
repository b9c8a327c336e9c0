#include "Compose.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Puzzle.h"

namespace puzzle {

namespace {

// Passes on only the part of every copy that falls inside a rectangle. With it
// the back buffer is tiled only where it is copied out; the copied pixels are
// those of whole tiles.
class ClippedTarget final : public BlitTarget {
public:
    ClippedTarget(BlitTarget& inner, const Rect& clip) : m_inner(inner), m_clip(clip) {}
    void Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy) override {
        const Rect r = IntersectRects(Rect{dx, dy, dx + w, dy + h}, m_clip);
        if (r.IsEmpty()) return;
        m_inner.Blit(r.left, r.top, r.Width(), r.Height(), src, sx + (r.left - dx), sy + (r.top - dy));
    }

private:
    BlitTarget& m_inner;
    Rect m_clip;
};

// A view of the document's picture, or a null surface when the header and the
// pixel block do not describe a usable bottom-up 24-bit picture.
Surface PictureView(CPuzzle& puzzle) {
    const BitmapInfoHeader& h = puzzle.m_bmih;
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biBitCount != 24) return Surface();
    const std::int64_t need = DibStride24(h.biWidth) * static_cast<std::int64_t>(h.biHeight);
    if (static_cast<std::int64_t>(puzzle.m_pBits.size()) < need) return Surface();
    return Surface::OfBottomUpDib(puzzle.m_pBits.data(), h.biWidth, h.biHeight);
}

}  // namespace

void TileBackground(BlitTarget& dc, const Rect& rect, const Surface& tile) {
    if (tile.IsNull()) return;
    const int bw = tile.Width(), bh = tile.Height();
    const Rect from = tile.LogicalBounds();
    const int x0 = (rect.left / bw) * bw;
    const int y0 = (rect.top / bh) * bh;
    for (int y = y0; y < rect.bottom; y += bh) {
        for (int x = x0; x < rect.right; x += bw) dc.Blit(x, y, bw, bh, tile, from.left, from.top);
    }
}

Rect WholePictureRect(int width, int height, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return Rect{};
    std::int64_t dw = (3LL * width) / 4, dh = (3LL * height) / 4;
    const std::int64_t bw = pictureWidth, bh = pictureHeight;
    if (dw * bh < dh * bw) {
        dh = dw * bh / bw;
    } else {
        dw = dh * bw / bh;
    }
    const int left = static_cast<int>((width - dw) / 2), top = static_cast<int>((height - dh) / 2);
    return Rect{left, top, left + static_cast<int>(dw), top + static_cast<int>(dh)};
}

Rect MessageRect(int width, int height) { return Rect{width / 8, height / 8, width - width / 8, height - height / 8}; }

int PointFontHeight(int pixelsPerInch, int tenths) {
    return -static_cast<int>(std::llabs(static_cast<long long>(pixelsPerInch) * tenths / 720));
}

int MessageFontTenths(const Rect& box, const Rect& measured) {
    const std::int64_t tw = measured.Width(), th = measured.Height();
    if (tw <= 0 || th <= 0) return 0;
    const std::int64_t byWidth = static_cast<std::int64_t>(box.Width()) * 100 / tw;
    const std::int64_t byHeight = static_cast<std::int64_t>(box.Height()) * 100 / th;
    return static_cast<int>(std::clamp<std::int64_t>(std::min(byWidth, byHeight), 0, 1'000'000));
}

void FrameComposer::ComposeDirtyArea(BlitTarget& dc, const Rect& clientRect) {
    const int w = clientRect.Width(), h = clientRect.Height();
    Rect& dirty = m_puzzle.m_rcDirty;
    // The dirty rectangle in window coordinates of the centred puzzle; only
    // its part inside the client area can show.
    const Size display = m_pieces.DisplaySize();
    Rect area = dirty;
    area.Offset((w - display.cx) / 2, (h - display.cy) / 2);
    area = IntersectRects(area, Rect{0, 0, w, h});
    if (area.IsEmpty()) {
        dirty.SetEmpty();
        return;
    }
    const Surface& have = m_back.View();
    if (have.Width() < area.Width() || have.Height() < area.Height()) {
        // A moving piece's area grows a few pixels at a time, and every growth
        // takes the whole buffer from the system anew (at 3840 x 2160 a page
        // fault per 4 KB). So it grows in steps of a sixteenth of the window.
        // The area lies inside the window, so need never exceeds window.
        const auto grown = [](int current, int need, int window) {
            if (need <= current) return current;
            const int step = std::max(window / 16, 1);
            return std::min((need + step - 1) / step * step, window);
        };
        try {
            m_back.Resize(grown(have.Width(), area.Width(), w), grown(have.Height(), area.Height(), h));
        } catch (const std::bad_alloc&) {
            // No back buffer: this step draws nothing; the area stays dirty
            // for the next one.
            m_back.Resize(0, 0);
            return;
        }
    }
    // The buffer's top rows, its pixel (0, 0) at the area's corner. Whole
    // rows, so that the view is a plain DIB the window takes without a copy.
    const Surface& buffer = m_back.View();
    Surface back(buffer.Row(0), buffer.Width(), area.Height(), buffer.Stride());
    back.SetOrigin(Point{area.left, area.top});
    SurfaceTarget backTarget(back);
    ClippedTarget clipped(backTarget, area);
    TileBackground(clipped, area);
    m_pieces.DrawPieces(back, w, h, area);
    dc.Blit(area.left, area.top, area.Width(), area.Height(), back, area.left, area.top);
    dirty.SetEmpty();
}

void FrameComposer::ComposeInto(Surface& frame, const Rect& clientRect) {
    const int w = clientRect.Width(), h = clientRect.Height();
    Rect& dirty = m_puzzle.m_rcDirty;
    const Size display = m_pieces.DisplaySize();
    Rect area = dirty;
    area.Offset((w - display.cx) / 2, (h - display.cy) / 2);
    area = IntersectRects(area, IntersectRects(Rect{0, 0, w, h}, frame.LogicalBounds()));
    if (!area.IsEmpty()) {
        SurfaceTarget target(frame);
        ClippedTarget clipped(target, area);
        TileBackground(clipped, area);
        m_pieces.DrawPiecesOnce(frame, w, h, area);
    }
    dirty.SetEmpty();
}

bool FrameComposer::MakeTiledFrame(OwnedSurface& frame, int width, int height) const {
    try {
        if (frame.View().Width() != width || frame.View().Height() != height) frame.Resize(width, height);
    } catch (const std::bad_alloc&) {
        frame.Resize(0, 0);
        return false;
    }
    frame.View().SetOrigin(Point{0, 0});
    SurfaceTarget target(frame.View());
    TileBackground(target, Rect{0, 0, width, height});
    return true;
}

bool FrameComposer::ShowWholePicture(BlitTarget& window, int width, int height, OwnedSurface* lent) {
    if (width <= 0 || height <= 0) return false;
    const Surface picture = PictureView(m_puzzle);
    if (picture.IsNull()) return false;
    OwnedSurface own;
    OwnedSurface& frame = lent != nullptr ? *lent : own;
    if (!MakeTiledFrame(frame, width, height)) return false;
    const Rect at = WholePictureRect(width, height, picture.Width(), picture.Height());
    StretchNearest(frame.View(), at, picture, picture.Bounds());
    m_lastPattern = RevealFrame(window, frame.View(), width, height, 0, m_clock);
    return true;
}

bool FrameComposer::ShowMessageText(BlitTarget& window, int width, int height, OwnedSurface* lent) {
    if (width <= 0 || height <= 0) return false;
    const Rect box = MessageRect(width, height);
    const int ppi = m_text.PixelsPerInchY();

    // Measure at 10 points, then size the font so the text fills the box in
    // its limiting direction.
    FontRequest font;
    font.height = PointFontHeight(ppi, 100);
    font.face = m_puzzle.m_strFontFace;
    Rect needed;
    if (!m_text.Measure(font, m_puzzle.m_strMessage, box, needed)) return false;
    if (needed.Width() <= 0 || needed.Height() <= 0) return false;
    const int tenths = MessageFontTenths(box, needed);

    font.height = PointFontHeight(ppi, tenths);
    // Height 0 would ask for the font's default size; keep the smallest one.
    if (font.height == 0) font.height = -1;
    font.weight = m_puzzle.m_bBold != 0 ? kWeightBold : kWeightNormal;
    font.italic = static_cast<std::uint8_t>(m_puzzle.m_bItalic & 0xFF);

    OwnedSurface own;
    OwnedSurface& frame = lent != nullptr ? *lent : own;
    if (!MakeTiledFrame(frame, width, height)) return false;
    if (!m_text.Draw(frame.View(), font, m_puzzle.m_strMessage, box, m_puzzle.m_crText)) return false;
    m_lastPattern = RevealFrame(window, frame.View(), width, height, 0, m_clock);
    return true;
}

}  // namespace puzzle

#include "Piece.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

#include "Random.h"

namespace puzzle {

PictureRef g_picture;
int g_nBevelWidth = 3;

namespace {

// Degrees to radians as the engine has always converted them.
constexpr double kDegree = 3.14 / 180;

// Largest mask the engine asks for; beyond it the mask is refused like a
// failed bitmap allocation and the piece is drawn without relief.
constexpr std::int64_t kMaxMaskBytes = std::int64_t{1} << 28;

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

int Div(std::int64_t num, std::int64_t den) { return static_cast<int>(num / den); }

// Piece bitmaps and masks are built, drawn and freed again and again while
// the pieces are cut, turned and moved. On a 3840 x 2160 screen each is some
// hundreds of kilobytes, which the heap takes from the system and gives back
// on every free; taking it again costs a page fault per 4 KB page, more than
// building the piece. So freed buffers wait here for the next build. Only a
// few are kept, the largest, and they go with the pieces (ReleaseSpareBuffers).
class SpareBuffers {
public:
    // An empty buffer: the smallest spare that holds size bytes, else the
    // largest spare (it grows once), else a new one.
    std::vector<std::uint8_t> Take(std::size_t size) {
        if (m_spares.empty()) return {};
        std::sort(m_spares.begin(), m_spares.end(), SmallerCapacity);
        auto pick =
            std::find_if(m_spares.begin(), m_spares.end(), [size](const auto& b) { return b.capacity() >= size; });
        if (pick == m_spares.end()) pick = std::prev(m_spares.end());
        std::vector<std::uint8_t> taken = std::move(*pick);
        m_spares.erase(pick);
        return taken;
    }
    // Keeps buffer's storage for a later Take and leaves buffer without any.
    void Give(std::vector<std::uint8_t>& buffer) {
        std::vector<std::uint8_t> kept;
        kept.swap(buffer);
        if (kept.capacity() == 0) return;
        kept.clear();
        m_spares.push_back(std::move(kept));
        if (m_spares.size() > kMaxSpares) {
            m_spares.erase(std::min_element(m_spares.begin(), m_spares.end(), SmallerCapacity));
        }
    }
    void Clear() { std::vector<std::vector<std::uint8_t>>().swap(m_spares); }

private:
    static bool SmallerCapacity(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        return a.capacity() < b.capacity();
    }
    // A bitmap, its mask and the mask's copy while embossing: no more than
    // one build holds at once, so keeping them adds nothing to the peak.
    static constexpr std::size_t kMaxSpares = 3;
    std::vector<std::vector<std::uint8_t>> m_spares;
};

// Like the picture being cut (g_picture), the spares serve the one thread
// that runs the engine. They are never destroyed: a document destroyed at
// process exit may still give its buffers back.
SpareBuffers& Spares() {
    static SpareBuffers* const spares = new SpareBuffers;
    return *spares;
}

// Makes buffer size bytes of zeros, its storage a spare one where possible.
void ZeroedBuffer(std::vector<std::uint8_t>& buffer, std::size_t size) {
    if (buffer.capacity() < size) {
        Spares().Give(buffer);
        buffer = Spares().Take(size);
    }
    buffer.assign(size, 0);
}

}  // namespace

void ReleaseSpareBuffers() { Spares().Clear(); }

int SinTimes64(int angle) { return static_cast<int>(std::sin(angle * kDegree) * 64); }
int CosTimes64(int angle) { return static_cast<int>(std::cos(angle * kDegree) * 64); }

Point TurnPoint(Point p, Point c, int sin64, int cos64) {
    const std::int64_t dx = static_cast<std::int64_t>(p.x) - c.x;
    const std::int64_t dy = static_cast<std::int64_t>(p.y) - c.y;
    return Point{static_cast<int>(c.x + ((dy * sin64 + dx * cos64) >> 6)),
                 static_cast<int>(c.y + ((dy * cos64 - dx * sin64) >> 6))};
}

CPiece::CPiece() = default;
CPiece::~CPiece() = default;

void CPiece::RotateBy(int) {}
void CPiece::BuildRegion() {}

void CPiece::SetScale(int percent) {
    ReleaseBitmap();
    m_nScale = percent;
}

void CPiece::ReleaseBitmap() {
    Spares().Give(m_pPieceBits);
    m_bmihPiece = BitmapInfoHeader{};
    m_packed = PackedBitmap{};
}

Size CPiece::BitmapSize() const {
    const Rect& R = m_rcRotated;
    const int scale = m_nScale > 0 ? m_nScale : 1;
    const std::int64_t k = 100 * static_cast<std::int64_t>(m_nQuality);
    return Size{Div(static_cast<std::int64_t>(R.right - R.left) * scale + k / 2, k) + 2,
                Div(static_cast<std::int64_t>(R.bottom - R.top) * scale + k / 2, k) + 2};
}

void CPiece::UpdateRotatedBox() {
    const Point c{(m_ptPivot.x + 32) / 64, (m_ptPivot.y + 32) / 64};
    const Point corners[4] = {{m_rcHome.left, m_rcHome.top},
                              {m_rcHome.right, m_rcHome.top},
                              {m_rcHome.right, m_rcHome.bottom},
                              {m_rcHome.left, m_rcHome.bottom}};
    Rect r{100000, 100000, -100000, -100000};
    for (const Point& corner : corners) {
        const Point t = TurnPoint(corner, c, m_nSin, m_nCos);
        r.left = std::min(r.left, t.x);
        r.top = std::min(r.top, t.y);
        r.right = std::max(r.right, t.x);
        r.bottom = std::max(r.bottom, t.y);
    }
    m_rcRotated = r;
}

Point CPiece::GetSampleOrigin() const {
    const int a = m_nAngle;
    const int hh = m_rcHome.bottom - m_rcHome.top;
    const int wh = m_rcHome.right - m_rcHome.left;
    const Rect& r = m_rcRotated;
    if (a < 90) return Point{static_cast<int>(std::sin(a * kDegree) * hh + r.left), r.top};
    if (a < 180) return Point{r.right, static_cast<int>(std::sin((a - 90) * kDegree) * hh + r.top)};
    if (a < 270) return Point{static_cast<int>(std::cos((a - 180) * kDegree) * wh + r.left), r.bottom};
    return Point{r.left, static_cast<int>(std::cos((a - 270) * kDegree) * wh + r.top)};
}

void CPiece::FreeMask() {
    Spares().Give(m_pMaskBits);
    m_nMaskWidth = 0;
    m_nMaskHeight = 0;
}

void CPiece::BuildBitmap() {
    const Rect& R = m_rcRotated;
    const int q = m_nQuality;
    const int scale = m_nScale > 0 ? m_nScale : 1;
    const auto [width, height] = BitmapSize();
    if (HasBitmap() && m_bmihPiece.biWidth == width && m_bmihPiece.biHeight == height) return;

    BuildMask();

    m_pPieceBits.clear();
    m_bmihPiece = BitmapInfoHeader{};
    if (width <= 0 || height <= 0) {
        FreeMask();
        return;
    }
    const std::int64_t sb = DibStride24(width);
    m_bmihPiece.biSize = 40;
    m_bmihPiece.biWidth = width;
    m_bmihPiece.biHeight = height;
    m_bmihPiece.biPlanes = 1;
    m_bmihPiece.biBitCount = 24;
    m_bmihPiece.biCompression = 0;
    m_bmihPiece.biSizeImage = static_cast<std::uint32_t>(sb * height);
    m_bmihPiece.biXPelsPerMeter = 2835;
    m_bmihPiece.biYPelsPerMeter = 2835;
    ZeroedBuffer(m_pPieceBits, static_cast<std::size_t>(sb * height));

    const Point origin = GetSampleOrigin();
    const std::int64_t step = 100 * static_cast<std::int64_t>(q);
    const PictureRef& pic = g_picture;
    // A pixel is copied when its offset lies in the picture's byte range and,
    // unlike a bare offset test, only when all three of its bytes do: near the
    // end of the last row an offset past the last column would read beyond
    // the picture. Such pixels are black like every other miss.
    const std::int64_t lastOffset = pic.size - 3;
    const std::int64_t sin64 = m_nSin, cos64 = m_nCos;
    // u without its column part, and each column's part, so that the inner
    // loop is two multiply-adds and a bounds test.
    const int uBase = -origin.x + R.left;
    thread_local std::vector<int> columnStep;
    columnStep.resize(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c) columnStep[static_cast<std::size_t>(c)] = Div(c * step, scale);
    const std::int64_t rowBase = static_cast<std::int64_t>(pic.height) - m_rcHome.bottom;
    for (int r = 0; r < height; ++r) {
        const std::int64_t v = static_cast<std::int64_t>(Div(r * step, scale)) - origin.y + R.top;
        std::uint8_t* out = m_pPieceBits.data() + static_cast<std::size_t>(r * sb);
        if (pic.bits == nullptr) continue;
        for (int c = 0; c < width; ++c, out += 3) {
            const std::int64_t u = columnStep[static_cast<std::size_t>(c)] + uBase;
            const std::int64_t sr = ((v * cos64 - u * sin64) >> 6) + rowBase;
            const std::int64_t sc = ((v * sin64 + u * cos64) >> 6) + m_rcHome.left;
            const std::int64_t o = sr * pic.stride + 3 * sc;
            if (o >= 0 && o <= lastOffset) {
                const std::uint8_t* in = pic.bits + o;
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
    }

    if (HasMask()) ApplyBevel();
    FreeMask();
}

void CPiece::BuildMask() {
    FreeMask();
    m_pMaskInfo.clear();
    if (m_nQuality != 1) return;

    const Rect& R = m_rcRotated;
    const int m = g_nBevelWidth;
    const int w = 2 * m + Div(static_cast<std::int64_t>(m_nScale) * (R.right - R.left) + 50, 100);
    const int h = 2 * m + Div(static_cast<std::int64_t>(R.bottom - R.top) * m_nScale + 50, 100);
    const std::int64_t stride = (static_cast<std::int64_t>(w) + 3) / 4 * 4;

    m_pMaskInfo.assign(1068, 0);
    BitmapInfoHeader header{};
    header.biSize = 40;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = 0;
    header.biSizeImage = static_cast<std::uint32_t>(static_cast<std::int64_t>(h) * stride);
    std::memcpy(m_pMaskInfo.data(), &header, sizeof header);
    for (int i = 0; i < 256; ++i) {
        std::uint8_t* entry = m_pMaskInfo.data() + 40 + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(i);
    }

    if (w <= 0 || h <= 0 || stride * h > kMaxMaskBytes) return;
    try {
        ZeroedBuffer(m_pMaskBits, static_cast<std::size_t>(stride * h));
    } catch (const std::bad_alloc&) {
        FreeMask();
        return;
    }
    m_nMaskWidth = w;
    m_nMaskHeight = h;

    // 255 inside the piece: the region moved so that the turned box starts m
    // pixels from the top left. Rows are bottom-up in memory.
    const int mx = m - Div(static_cast<std::int64_t>(m_nScale) * R.left + 50, 100);
    const int my = m - Div(static_cast<std::int64_t>(m_nScale) * R.top + 50, 100);
    for (int y = 0; y < h; ++y) {
        const Region::Span* s = m_rgn.RowBegin(y - my);
        const Region::Span* e = m_rgn.RowEnd(y - my);
        std::uint8_t* row = m_pMaskBits.data() + static_cast<std::size_t>((h - 1 - y) * stride);
        for (; s != e; ++s) {
            const int l = std::max(s->left + mx, 0);
            const int r = std::min(s->right + mx, w);
            if (l < r) std::memset(row + l, 255, static_cast<std::size_t>(r - l));
        }
    }

    EmbossMask();
    SmoothMask();
}

void CPiece::EmbossMask() {
    if (!HasMask()) return;
    const std::int64_t m = g_nBevelWidth;
    const std::int64_t s = MaskStride();
    const std::int64_t off = m * (s - 1);
    const std::int64_t n = (m_nMaskHeight - 2 * m) * s - 2 * m - 1;
    if (n <= 0 || off < 0) return;
    // The mask as it was, in a spare buffer.
    std::vector<std::uint8_t> in = Spares().Take(m_pMaskBits.size());
    in.assign(m_pMaskBits.begin(), m_pMaskBits.end());
    std::uint8_t* out = m_pMaskBits.data() + off;
    const std::uint8_t* a = in.data();
    const std::uint8_t* b = in.data() + 2 * off;
    for (std::int64_t k = 0; k < n; ++k) out[k] = Clamp255(a[k] - b[k] + 127);
    Spares().Give(in);
}

void CPiece::SmoothMask() {
    if (!HasMask()) return;
    const int w = m_nMaskWidth, h = m_nMaskHeight;
    const std::size_t s = static_cast<std::size_t>(MaskStride());
    std::uint8_t* bits = m_pMaskBits.data();
    // Along a row each pixel takes its neighbour's new value. The value is
    // carried in a register (it stays within 0..255), and four rows go
    // together, so that the processor works on four such chains at once.
    int y = 0;
    for (; y + 4 <= h; y += 4) {
        std::uint8_t* b[4];
        for (int k = 0; k < 4; ++k) b[k] = bits + static_cast<std::size_t>(y + k) * s;
        unsigned c0 = b[0][0], c1 = b[1][0], c2 = b[2][0], c3 = b[3][0];
        for (int x = 1; x < w; ++x) {
            b[0][x] = static_cast<std::uint8_t>(c0 = (3 * c0 + b[0][x]) >> 2);
            b[1][x] = static_cast<std::uint8_t>(c1 = (3 * c1 + b[1][x]) >> 2);
            b[2][x] = static_cast<std::uint8_t>(c2 = (3 * c2 + b[2][x]) >> 2);
            b[3][x] = static_cast<std::uint8_t>(c3 = (3 * c3 + b[3][x]) >> 2);
        }
        c0 = b[0][w - 1], c1 = b[1][w - 1], c2 = b[2][w - 1], c3 = b[3][w - 1];
        for (int x = w - 2; x >= 0; --x) {
            b[0][x] = static_cast<std::uint8_t>(c0 = (3 * c0 + 3 + b[0][x]) >> 2);
            b[1][x] = static_cast<std::uint8_t>(c1 = (3 * c1 + 3 + b[1][x]) >> 2);
            b[2][x] = static_cast<std::uint8_t>(c2 = (3 * c2 + 3 + b[2][x]) >> 2);
            b[3][x] = static_cast<std::uint8_t>(c3 = (3 * c3 + 3 + b[3][x]) >> 2);
        }
    }
    for (; y < h; ++y) {
        std::uint8_t* b = bits + static_cast<std::size_t>(y) * s;
        unsigned carry = b[0];
        for (int x = 1; x < w; ++x) b[x] = static_cast<std::uint8_t>(carry = (3 * carry + b[x]) >> 2);
        carry = b[w - 1];
        for (int x = w - 2; x >= 0; --x) b[x] = static_cast<std::uint8_t>(carry = (3 * carry + 3 + b[x]) >> 2);
    }
    // Columns, handled a whole row at a time (each column is independent).
    for (int y = 1; y < h; ++y) {
        const std::uint8_t* prev = bits + static_cast<std::size_t>(y - 1) * s;
        std::uint8_t* b = bits + static_cast<std::size_t>(y) * s;
        for (int x = 0; x < w; ++x) b[x] = static_cast<std::uint8_t>((3 * prev[x] + 3 + b[x]) >> 2);
    }
    for (int y = h - 2; y >= 0; --y) {
        const std::uint8_t* next = bits + static_cast<std::size_t>(y + 1) * s;
        std::uint8_t* b = bits + static_cast<std::size_t>(y) * s;
        for (int x = 0; x < w; ++x) b[x] = static_cast<std::uint8_t>((3 * next[x] + 3 + b[x]) >> 2);
    }
}

void CPiece::ApplyBevel() {
    if (!HasMask() || !HasBitmap()) return;
    const int m = g_nBevelWidth;
    const std::int64_t s = MaskStride();
    const std::int64_t sb = BitmapStride();
    const int width = m_bmihPiece.biWidth, height = m_bmihPiece.biHeight;
    const std::int64_t maskSize = static_cast<std::int64_t>(m_pMaskBits.size());
    for (int r = 0; r < height; ++r) {
        const std::int64_t rowIndex = (s + 1) * m + r * s;
        if (rowIndex < 0 || rowIndex + width > maskSize) continue;
        const std::uint8_t* mask = m_pMaskBits.data() + rowIndex;
        std::uint8_t* px = m_pPieceBits.data() + r * sb;
        for (int c = 0; c < width; ++c, px += 3) {
            const int d = mask[c];
            if (d > 136 || d < 120) {
                const int delta = d - 128;
                px[0] = Clamp255(px[0] + delta);
                px[1] = Clamp255(px[1] + delta);
                px[2] = Clamp255(px[2] + delta);
            }
        }
    }
}

void CPiece::Draw(Surface& dc) { Draw(dc, dc.Bounds()); }

void CPiece::Draw(Surface& dc, const Rect& deviceClip, BitmapUse use) {
    if (dc.IsNull() || m_rgn.IsEmpty()) return;
    const Rect& R = m_rcRotated;
    const std::int64_t scale = m_nScale;
    const Point o{Div(scale * m_ptOffset.x + 3200, 6400), Div(scale * m_ptOffset.y + 3200, 6400)};
    const Point g = dc.Origin();
    // The region, given in display pixels, follows the shifted window origin
    // g - o; every pixel drawn lies in it.
    const int rgnDx = o.x - g.x, rgnDy = o.y - g.y;
    Rect reach = m_rgn.Box();
    reach.Offset(rgnDx, rgnDy);
    if (IntersectRects(IntersectRects(reach, deviceClip), dc.Bounds()).IsEmpty()) return;

    if (m_nQuality <= 1) {
        // Unscaled: the bitmap's top left corner at the turned box's corner.
        const Size need = BitmapSize();
        const Point corner{Div(scale * R.left + 50, 100), Div(scale * R.top + 50, 100)};
        if (!m_packed.valid || m_packed.width != need.cx || m_packed.height != need.cy) {
            BuildBitmap();
            if (!HasBitmap()) return;
            if (use == BitmapUse::Release) {
                // Drawn once: straight from the bitmap, which then goes.
                dc.SetOrigin(Point{g.x - o.x, g.y - o.y});
                const Surface bitmap =
                    Surface::OfBottomUpDib(m_pPieceBits.data(), m_bmihPiece.biWidth, m_bmihPiece.biHeight);
                CopyThroughRegion(dc, corner.x, corner.y, bitmap.Width(), bitmap.Height(), bitmap, 0, 0, m_rgn, rgnDx,
                                  rgnDy, deviceClip);
                dc.SetOrigin(g);
                ReleaseBitmap();
                return;
            }
            PackBitmap(corner);
        }
        DrawPacked(dc, rgnDx, rgnDy, deviceClip);
        if (use == BitmapUse::Release) ReleaseBitmap();
        return;
    }
    BuildBitmap();
    if (!HasBitmap()) return;
    dc.SetOrigin(Point{g.x - o.x, g.y - o.y});
    const int width = m_bmihPiece.biWidth, height = m_bmihPiece.biHeight;
    const Surface bitmap = Surface::OfBottomUpDib(m_pPieceBits.data(), width, height);
    const int left = Div(scale * R.left, 100), top = Div(scale * R.top, 100);
    const Rect dst{left, top, left + Div((R.right - R.left) * scale, 100), top + Div((R.bottom - R.top) * scale, 100)};
    StretchThroughRegion(dc, dst, bitmap, Rect{0, 0, width, height}, m_rgn, rgnDx, rgnDy, deviceClip);
    dc.SetOrigin(g);
    if (use == BitmapUse::Release) ReleaseBitmap();
}

void CPiece::PackBitmap(Point corner) {
    const int width = m_bmihPiece.biWidth, height = m_bmihPiece.biHeight;
    const Surface bitmap = Surface::OfBottomUpDib(m_pPieceBits.data(), width, height);
    // The storage of pixels packed before (at another angle) is reused.
    m_packed.valid = false;
    m_packed.width = width;
    m_packed.height = height;
    m_packed.corner = corner;
    m_packed.rowStart.assign(static_cast<std::size_t>(height) + 1, 0);
    // Region spans of bitmap row t, cut to the bitmap's columns, in region
    // coordinates; the same cut is made when drawing.
    const auto eachSpan = [&](int t, auto&& use) {
        const Region::Span* e = m_rgn.RowEnd(corner.y + t);
        for (const Region::Span* s = m_rgn.RowBegin(corner.y + t); s != e; ++s) {
            const int l = std::max(s->left, corner.x), r = std::min(s->right, corner.x + width);
            if (l < r) use(l, r);
        }
    };
    std::uint32_t count = 0;
    for (int t = 0; t < height; ++t) {
        eachSpan(t, [&](int l, int r) { count += static_cast<std::uint32_t>(r - l); });
        m_packed.rowStart[static_cast<std::size_t>(t) + 1] = count;
    }
    m_packed.pixels.clear();
    m_packed.pixels.resize(3 * static_cast<std::size_t>(count));
    std::uint8_t* out = m_packed.pixels.data();
    for (int t = 0; t < height; ++t) {
        const std::uint8_t* row = bitmap.Row(t);
        eachSpan(t, [&](int l, int r) {
            const std::size_t n = 3 * static_cast<std::size_t>(r - l);
            std::memcpy(out, row + 3 * (l - corner.x), n);
            out += n;
        });
    }
    m_packed.valid = true;
    // The full bitmap was only the packing's source.
    Spares().Give(m_pPieceBits);
}

void CPiece::DrawPacked(Surface& dc, int rgnDx, int rgnDy, const Rect& deviceClip) const {
    const PackedBitmap& p = m_packed;
    // Device pixels that are the region's, inside the clip and the bitmap.
    Rect area = m_rgn.Box();
    area = IntersectRects(area, Rect{p.corner.x, p.corner.y, p.corner.x + p.width, p.corner.y + p.height});
    area.Offset(rgnDx, rgnDy);
    area = IntersectRects(IntersectRects(area, deviceClip), dc.Bounds());
    if (area.IsEmpty()) return;
    for (int y = area.top; y < area.bottom; ++y) {
        const int ry = y - rgnDy;
        std::size_t at = p.rowStart[static_cast<std::size_t>(ry - p.corner.y)];
        std::uint8_t* out = dc.Row(y);
        const Region::Span* e = m_rgn.RowEnd(ry);
        for (const Region::Span* s = m_rgn.RowBegin(ry); s != e; ++s) {
            const int l = std::max(s->left, p.corner.x), r = std::min(s->right, p.corner.x + p.width);
            if (l >= r) continue;
            const int dl = std::max(l + rgnDx, area.left), dr = std::min(r + rgnDx, area.right);
            if (dl < dr) {
                std::memcpy(out + 3 * dl, p.pixels.data() + 3 * (at + static_cast<std::size_t>(dl - rgnDx - l)),
                            3 * static_cast<std::size_t>(dr - dl));
            }
            at += static_cast<std::size_t>(r - l);
        }
    }
}

Rect CPiece::GetScreenBox() const {
    if (!m_rgn.Exists()) return Rect{};
    Rect box = m_rgn.Box();
    box.Offset(Div(static_cast<std::int64_t>(m_nScale) * m_ptOffset.x, 6400),
               Div(static_cast<std::int64_t>(m_nScale) * m_ptOffset.y, 6400));
    return Rect{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2};
}

void CPiece::MoveBy(Point d) {
    m_ptOffset.x += d.x;
    m_ptOffset.y += d.y;
}

void CPiece::MoveCenterTo(Point p) { m_ptOffset = Point{p.x - m_ptPivot.x, p.y - m_ptPivot.y}; }

void CPiece::Scatter(const Rect& bounds) {
    const Rect box = m_rgn.Box();
    const std::int64_t scale = m_nScale > 0 ? m_nScale : 1;
    int rx = static_cast<int>((box.left - box.right) * 100 / scale) + bounds.right - bounds.left;
    if (rx == 0) rx = bounds.right - bounds.left;
    int ry = static_cast<int>((box.top - box.bottom) * 100 / scale) + bounds.bottom - bounds.top;
    if (ry == 0) ry = bounds.bottom - bounds.top;
    // A window with no area at all leaves no range; the piece then lands on
    // the bounds' corner instead of dividing by zero.
    if (rx == 0) rx = 1;
    if (ry == 0) ry = 1;
    const int y = 64 * (NextRandom() % ry + bounds.top);
    const int x = 64 * (NextRandom() % rx + bounds.left);
    MoveCenterTo(Point{x, y});
    RotateBy(NextRandom() % 360);
}

}  // namespace puzzle

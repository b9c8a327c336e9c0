#include "GdiText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "win32/Handles.h"
#include "win32/Text.h"

namespace puzzle {

namespace {

// A memory DC with a font selected, released in reverse order.
class FontDc {
public:
    explicit FontDc(const FontRequest& request) {
        const LOGFONTW lf = ToLogFont(request);
        m_font.Reset(CreateFontIndirectW(&lf));
        m_dc.Reset(CreateCompatibleDC(nullptr));
        if (m_font && m_dc) m_selected.emplace(m_dc.Get(), m_font.Get());
    }
    bool Ok() const { return m_selected.has_value(); }
    HDC Dc() const { return m_dc.Get(); }

private:
    savers::GdiObject<HFONT> m_font;
    savers::MemoryDc m_dc;
    std::optional<savers::SelectedObject> m_selected;
};

RECT ToRect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The message is the author's text: an "&" is drawn as it stands, never
// taken as a mnemonic prefix that hides itself and underlines what follows.
constexpr UINT kFlags = DT_NOCLIP | DT_NOPREFIX;

// Rows of the surface that go through the DIB section at a time.
constexpr int kBandRows = 128;

}  // namespace

std::wstring WideText(const RecordText& text) {
    if (text.IsWide()) return std::wstring(text.Units().begin(), text.Units().end());
    return savers::WidenAnsi(text.Narrow());
}

LOGFONTW ToLogFont(const FontRequest& font) {
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = font.height;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic;
    lf.lfCharSet = font.charSet;
    const std::wstring face = WideText(font.face);
    const std::size_t n = face.size() < LF_FACESIZE - 1 ? face.size() : LF_FACESIZE - 1;
    std::memcpy(lf.lfFaceName, face.data(), n * sizeof(wchar_t));
    return lf;
}

int GdiText::PixelsPerInchY() {
    const savers::WindowDc screen;
    const int ppi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    return ppi > 0 ? ppi : 96;
}

bool GdiText::Measure(const FontRequest& font, const RecordText& stored, const Rect& start, Rect& needed) {
    FontDc dc(font);
    if (!dc.Ok()) return false;
    const std::wstring text = WideText(stored);
    RECT r = ToRect(start);
    DrawTextW(dc.Dc(), text.data(), static_cast<int>(text.size()), &r, kFlags | DT_CALCRECT);
    needed = Rect{r.left, r.top, r.right, r.bottom};
    return true;
}

bool GdiText::Draw(Surface& dst, const FontRequest& font, const RecordText& stored, const Rect& box, ColorRef color) {
    if (dst.IsNull()) return false;
    FontDc dc(font);
    if (!dc.Ok()) return false;
    const std::wstring text = WideText(stored);

    // Only the part of the surface the text can reach goes through a DIB
    // section: its lines centred across box from box's top, with a margin of
    // one text height for overhangs (italics) and rounding. On a large screen
    // a DIB of the whole surface would be one more full frame in memory.
    RECT block = ToRect(box);
    DrawTextW(dc.Dc(), text.data(), static_cast<int>(text.size()), &block, kFlags | DT_CALCRECT);
    const int margin = std::abs(font.height) + 2;
    const int centre = box.left + box.Width() / 2, half = (block.right - block.left) / 2;
    const Point o = dst.Origin();
    Rect reach{centre - half - margin, box.top - margin, centre + half + margin, block.bottom + margin};
    reach.Offset(-o.x, -o.y);  // device pixels of the surface
    reach = IntersectRects(reach, dst.Bounds());
    if (reach.IsEmpty()) return true;
    const int w = reach.Width();

    // The reach goes through the DIB a band of rows at a time, the text drawn
    // whole each time and clipped by the DIB: a message in large type on a
    // large screen reaches over half of it, and a DIB that size would sit in
    // memory beside the frame.
    const int bandRows = std::min(reach.Height(), kBandRows);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -bandRows;  // top-down, like the surface
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const savers::GdiObject<HBITMAP> dib(CreateDIBSection(dc.Dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || bits == nullptr) return false;
    const std::size_t stride = static_cast<std::size_t>(DibStride24(w));
    auto* rows = static_cast<std::uint8_t*>(bits);

    const savers::SelectedObject selected(dc.Dc(), dib.Get());
    const int oldMode = SetBkMode(dc.Dc(), TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc.Dc(), color);
    for (int top = reach.top; top < reach.bottom; top += bandRows) {
        const int h = std::min(bandRows, reach.bottom - top);
        for (int y = 0; y < h; ++y)
            std::memcpy(rows + stride * y, dst.PixelAt(reach.left, top + y), static_cast<std::size_t>(3 * w));
        // The surface's logical coordinates: DIB pixel (0, 0) is the band's corner.
        SetViewportOrgEx(dc.Dc(), -(o.x + reach.left), -(o.y + top), nullptr);
        RECT r = ToRect(box);
        DrawTextW(dc.Dc(), text.data(), static_cast<int>(text.size()), &r, kFlags | DT_CENTER);
        GdiFlush();
        for (int y = 0; y < h; ++y)
            std::memcpy(dst.PixelAt(reach.left, top + y), rows + stride * y, static_cast<std::size_t>(3 * w));
    }
    SetTextColor(dc.Dc(), oldColour);
    SetBkMode(dc.Dc(), oldMode);
    return true;
}

}  // namespace puzzle

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Compose.h"
#include "GdiTargets.h"
#include "RevealFakes.h"
#include "GdiText.h"
#include "Puzzle.h"
#include "win32/Handles.h"

namespace puzzle {
namespace {

constexpr ColorRef kGrey = Rgb(128, 128, 128);

bool IsGrey(const std::uint8_t* p) { return p[0] == 128 && p[1] == 128 && p[2] == 128; }

FontRequest Font(int height, const char* face = "Tahoma") {
    FontRequest f;
    f.height = height;
    f.weight = kWeightNormal;
    f.face = face;
    return f;
}

TEST(GdiText, MeasuresFromTheStartCornerAndGrowsWithLinesAndSize) {
    GdiText text;
    EXPECT_GE(text.PixelsPerInchY(), 72);
    Rect one, two, big;
    ASSERT_TRUE(text.Measure(Font(-13), "Hello", Rect{10, 20, 500, 400}, one));
    EXPECT_EQ(one.left, 10);
    EXPECT_EQ(one.top, 20);
    EXPECT_GT(one.Width(), 10);
    EXPECT_GE(one.Height(), 13);
    ASSERT_TRUE(text.Measure(Font(-13), "Hello\r\nHello", Rect{10, 20, 500, 400}, two));
    EXPECT_EQ(two.Width(), one.Width());
    EXPECT_EQ(two.Height(), 2 * one.Height());
    ASSERT_TRUE(text.Measure(Font(-40), "Hello", Rect{10, 20, 500, 400}, big));
    EXPECT_GT(big.Width(), 2 * one.Width());
    // Only line breaks: no width, so the show skips the message.
    Rect breaks;
    ASSERT_TRUE(text.Measure(Font(-13), "\r\n", Rect{0, 0, 100, 100}, breaks));
    EXPECT_EQ(breaks.Width(), 0);
}

TEST(GdiText, DrawsInTheTextColourOnATransparentBackgroundCentredFromTheTop) {
    GdiText text;
    OwnedSurface surface(300, 200);
    surface.View().Fill(surface.View().Bounds(), kGrey);
    const Rect box{20, 30, 280, 190};
    Rect needed;
    ASSERT_TRUE(text.Measure(Font(-40), "MMM", box, needed));
    ASSERT_TRUE(text.Draw(surface.View(), Font(-40), "MMM", box, Rgb(255, 0, 0)));

    const int left = box.left + (box.Width() - needed.Width()) / 2;
    int red = 0, blue = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const std::uint8_t* p = surface.View().PixelAt(x, y);
            if (IsGrey(p)) continue;
            red += p[2] == 255 && p[1] == 0 && p[0] == 0;
            blue += p[0] == 255 && p[1] == 0 && p[2] == 0;
            const bool inLine =
                x >= left - 2 && x < left + needed.Width() + 2 && y >= box.top && y < box.top + needed.Height();
            outside += !inLine;
        }
    EXPECT_GT(red, 50) << "glyphs in the text colour (COLORREF is red in the low byte)";
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(outside, 0) << "only the centred line at the top of the box is drawn";
}

// Large type reaches far more rows than go through GDI at a time: drawn band
// by band it must match the text drawn in one go onto a DIB of the whole
// surface, with no seam, gap or doubled edge where bands meet; italics lean
// across them. The surface has an origin of its own.
TEST(GdiText, TallTextDrawnInBandsMatchesOneWholeDraw) {
    const std::string message = "Wave\r\njigsaw gyp\r\nMMM";
    for (const bool italic : {false, true}) {
        FontRequest font = Font(-90, "Times New Roman");
        font.italic = italic ? 1 : 0;
        font.weight = kWeightBold;
        const int w = 700, h = 520;
        const Rect box{-10, 15, 650, 500};  // logical; the origin is (-30, -20)
        GdiText text;
        OwnedSurface banded(w, h);
        banded.View().SetOrigin(Point{-30, -20});
        banded.View().Fill(banded.View().LogicalBounds(), kGrey);
        ASSERT_TRUE(text.Draw(banded.View(), font, message, box, Rgb(20, 200, 60)));

        // The same text straight onto a whole-surface DIB.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        const savers::MemoryDc memory(CreateCompatibleDC(nullptr));
        const HDC dc = memory.Get();
        const savers::GdiObject<HBITMAP> dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        ASSERT_TRUE(dib);
        const std::size_t stride = DibStride24(w);
        auto* rows = static_cast<std::uint8_t*>(bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) std::memset(rows + stride * y + 3 * x, 128, 3);
        const LOGFONTW lf = ToLogFont(font);
        const savers::GdiObject<HFONT> hf(CreateFontIndirectW(&lf));
        const savers::SelectedObject fontSelected(dc, hf.Get());
        const savers::SelectedObject bitmapSelected(dc, dib.Get());
        SetViewportOrgEx(dc, 30, 20, nullptr);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(20, 200, 60));
        RECT r{box.left, box.top, box.right, box.bottom};
        DrawTextA(dc, message.data(), static_cast<int>(message.size()), &r, DT_NOCLIP | DT_NOPREFIX | DT_CENTER);
        GdiFlush();

        int textPixels = 0, different = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* a = banded.View().PixelAt(x, y);
                const std::uint8_t* b = rows + stride * y + 3 * x;
                textPixels += !IsGrey(b);
                different += std::memcmp(a, b, 3) != 0;
            }
        EXPECT_GT(textPixels, 5000) << italic;
        EXPECT_EQ(different, 0) << italic;
    }
}

TEST(GdiText, UnknownFaceStillGivesAFont) {
    GdiText text;
    Rect needed;
    ASSERT_TRUE(text.Measure(Font(-20, "No Such Face At All"), "Hi", Rect{}, needed));
    EXPECT_GT(needed.Width(), 0);
}

// Ink (non-white pixels) of text drawn as TextOutW draws it: every character
// as it stands, "&" included, starting at (x, y).
std::vector<bool> TextOutInk(const FontRequest& font, const std::wstring& s, int w, int h, int x, int y) {
    const savers::MemoryDc memory(CreateCompatibleDC(nullptr));
    const HDC dc = memory.Get();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    const savers::GdiObject<HBITMAP> dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const LOGFONTW lf = ToLogFont(font);
    const savers::GdiObject<HFONT> hfont(CreateFontIndirectW(&lf));
    const savers::SelectedObject bitmapSelected(dc, dib.Get());
    const savers::SelectedObject fontSelected(dc, hfont.Get());
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, x, y, s.data(), static_cast<int>(s.size()));
    GdiFlush();
    std::vector<bool> ink(static_cast<std::size_t>(w * h));
    const auto* rows = static_cast<const std::uint8_t*>(bits);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            const std::uint8_t* p = rows + yy * DibStride24(w) + 3 * xx;
            ink[static_cast<std::size_t>(yy * w + xx)] = !(p[0] == 255 && p[1] == 255 && p[2] == 255);
        }
    return ink;
}

int TextWidth(const FontRequest& font, const std::wstring& s) {
    const savers::MemoryDc dc(CreateCompatibleDC(nullptr));
    const LOGFONTW lf = ToLogFont(font);
    const savers::GdiObject<HFONT> hfont(CreateFontIndirectW(&lf));
    const savers::SelectedObject selected(dc.Get(), hfont.Get());
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
}

// Draws `message` into a white w x h surface and compares its ink with the
// reference: `reference` drawn by TextOutW, centred across the same box.
void ExpectDrawnAsTheReference(const FontRequest& font, const RecordText& message, const std::wstring& reference) {
    GdiText text;
    Rect needed;
    ASSERT_TRUE(text.Measure(font, message, Rect{0, 0, 600, 100}, needed));
    EXPECT_EQ(needed.Width(), TextWidth(font, reference));

    const int w = 600, h = 100;
    const Rect box{0, 10, w, h};
    OwnedSurface surface(w, h);
    surface.View().Fill(surface.View().Bounds(), Rgb(255, 255, 255));
    ASSERT_TRUE(text.Draw(surface.View(), font, message, box, Rgb(0, 0, 0)));
    const std::vector<bool> expected =
        TextOutInk(font, reference, w, h, box.left + (box.Width() - TextWidth(font, reference)) / 2, box.top);
    int differing = 0, ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = surface.View().PixelAt(x, y);
            const bool drawn = !(p[0] == 255 && p[1] == 255 && p[2] == 255);
            ink += drawn;
            differing += drawn != expected[static_cast<std::size_t>(y * w + x)];
        }
    EXPECT_GT(ink, 200);
    EXPECT_LE(differing, ink / 50) << "the drawn text differs from the reference";
}

// The message is the author's text: an "&" is drawn as it stands, not taken
// as a mnemonic prefix that disappears and underlines the character after it
// ("Zo & Jürgen" would show as "Zo _Jürgen").
TEST(GdiText, AmpersandsAreMeasuredAndDrawnAsTheyStand) {
    ExpectDrawnAsTheReference(Font(-40), "Zo & J\xfcrgen &&", L"Zo & J\u00FCrgen &&");
}

// 16-bit text keeps the letters no 8-bit code page holds together: drawn
// as the same characters, not as the question marks of a conversion.
TEST(GdiText, SixteenBitTextIsDrawnWithEveryCharacter) {
    const std::u16string units = u"\u041F\u0440\u0438 \u0393\u03B5\u03B9\u03B1 \u05E9\u05DC\u05D5\u05DD";
    const std::wstring wide(units.begin(), units.end());
    ExpectDrawnAsTheReference(Font(-40), RecordText::Wide(units), wide);
    // The face has a glyph for every letter: what is drawn is the letters, not
    // the boxes of missing ones.
    {
        const LOGFONTW lf = ToLogFont(Font(-40));
        const savers::GdiObject<HFONT> hf(CreateFontIndirectW(&lf));
        const savers::MemoryDc memory(CreateCompatibleDC(nullptr));
        const HDC dc = memory.Get();
        const savers::SelectedObject selected(dc, hf.Get());
        std::vector<WORD> glyphs(wide.size());
        ASSERT_EQ(GetGlyphIndicesW(dc, wide.data(), static_cast<int>(wide.size()), glyphs.data(),
                                   GGI_MARK_NONEXISTING_GLYPHS),
                  static_cast<DWORD>(wide.size()));
        for (std::size_t i = 0; i < wide.size(); ++i) EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for character " << i;
    }
    const std::wstring marks(wide.size(), L'?');
    EXPECT_NE(TextOutInk(Font(-40), wide, 600, 100, 0, 10), TextOutInk(Font(-40), marks, 600, 100, 0, 10));
    // A face name in 16-bit characters reaches the font as it is.
    FontRequest font = Font(-40);
    font.face = RecordText::Wide(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    EXPECT_EQ(std::wstring(ToLogFont(font).lfFaceName), L"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
}

class NoPieces : public PieceLayer {
public:
    Size DisplaySize() override { return Size{}; }
    void DrawPieces(Surface&, int, int, const Rect&) override {}
};

// The message step end to end: GDI text into the frame, revealed onto a DIB
// section through its device context.
TEST(GdiText, MessageStepReachesADeviceContext) {
    const int w = 320, h = 240;
    const savers::MemoryDc memory(CreateCompatibleDC(nullptr));
    const HDC dc = memory.Get();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    const savers::GdiObject<HBITMAP> dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(dib && bits);
    const savers::SelectedObject selected(dc, dib.Get());

    OwnedSurface tile(16, 16);
    tile.View().Fill(tile.View().Bounds(), kGrey);
    CPuzzle doc;
    doc.m_strMessage = "Hello";
    doc.m_strFontFace = "Tahoma";
    doc.m_crText = Rgb(0, 0, 255);
    NoPieces pieces;
    GdiText text;
    testing::StepClock clock;
    FrameComposer composer(doc, pieces, tile.View(), text, clock);
    DcBlitTarget window(dc);
    ASSERT_TRUE(composer.ShowMessageText(window, w, h));
    GdiFlush();

    const auto* rows = static_cast<const std::uint8_t*>(bits);
    int ink = 0, other = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = rows + y * DibStride24(w) + 3 * x;
            if (IsGrey(p)) continue;
            const bool inT = x >= w / 8 && x < w - w / 8 && y >= h / 8 && y < h - h / 8 + 8;
            ink += p[0] == 255 && p[1] == 0 && p[2] == 0;
            other += !inT;
        }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace puzzle

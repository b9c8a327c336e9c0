#include <gtest/gtest.h>

#include <windows.h>

#include "Compose.h"
#include "GdiTargets.h"
#include "GdiText.h"
#include "Puzzle.h"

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

TEST(GdiText, UnknownFaceStillGivesAFont) {
    GdiText text;
    Rect needed;
    ASSERT_TRUE(text.Measure(Font(-20, "No Such Face At All"), "Hi", Rect{}, needed));
    EXPECT_GT(needed.Width(), 0);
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
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib && bits);
    HGDIOBJ old = SelectObject(dc, dib);

    OwnedSurface tile(16, 16);
    tile.View().Fill(tile.View().Bounds(), kGrey);
    CPuzzle doc;
    doc.m_strMessage = "Hello";
    doc.m_strFontFace = "Tahoma";
    doc.m_crText = Rgb(0, 0, 255);
    NoPieces pieces;
    GdiText text;
    SystemTickClock clock;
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
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

}  // namespace
}  // namespace puzzle

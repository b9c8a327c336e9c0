// The saver form's GDI back buffer: erase lines, drawn pictures, the picture
// control and the caption label over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GdiSaverCanvas.h"

namespace vistello {
namespace {

constexpr COLORREF kBackground = RGB(30, 60, 90);
constexpr COLORREF kRed = RGB(200, 0, 0);

TPictureBitmap Solid(int w, int h, COLORREF colour) {
    TPictureBitmap b;
    b.Width = w;
    b.Height = h;
    // 0x00RRGGBB
    b.Pixels.assign(static_cast<std::size_t>(w) * h,
                    (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    return b;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        canvas_ = std::make_unique<GdiSaverCanvas>(window_, 320, 240);
        canvas_->SetBackground(kBackground);
        canvas_->SetCaptionFont("Arial", 12, RGB(255, 255, 0), {});
    }
    void TearDown() override {
        canvas_.reset();
        DestroyWindow(window_);
    }
    HWND window_ = nullptr;
    std::unique_ptr<GdiSaverCanvas> canvas_;
};

TEST(Canvas, WithoutABackBufferDrawsNothingAndPaintsTheBackground) {
    const HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    {
        // Far more than any memory holds: the bitmap cannot be made.
        GdiSaverCanvas canvas(window, 200000, 200000);
        ASSERT_FALSE(canvas.HasBackBuffer());
        canvas.SetBackground(kBackground);
        canvas.SetCaptionFont("Arial", 12, RGB(255, 255, 0), {});
        canvas.SetCaptionText("a caption");
        const TPictureBitmap picture = Solid(10, 10, kRed);
        canvas.SetPicture(&picture);
        canvas.DrawPicture(0, 0, 10, 10);
        canvas.EraseLine(0, 0, 10, 10);
        canvas.ShowPictureControl(true);
        canvas.Repaint();
        canvas.Flush();

        const savers::WindowDc screen;
        savers::MemoryDc dc(CreateCompatibleDC(screen.Get()));
        savers::GdiObject<HBITMAP> target(CreateCompatibleBitmap(screen.Get(), 8, 8));
        const savers::SelectedObject selected(dc.Get(), target.Get());
        canvas.PaintTo(dc.Get(), RECT{0, 0, 8, 8});
        EXPECT_EQ(GetPixel(dc.Get(), 4, 4), kBackground);
    }
    DestroyWindow(window);
}

TEST_F(CanvasTest, EraseLineLeavesItsEndPointAndDrawnPicturesStay) {
    const TPictureBitmap picture = Solid(100, 50, kRed);
    canvas_->SetPicture(&picture);
    canvas_->DrawPicture(10, 20, 110, 70);
    EXPECT_EQ(canvas_->PixelAt(10, 20), kRed);
    EXPECT_EQ(canvas_->PixelAt(109, 69), kRed);
    EXPECT_EQ(canvas_->PixelAt(110, 69), kBackground);  // right and bottom exclusive
    EXPECT_EQ(canvas_->PixelAt(109, 70), kBackground);

    canvas_->EraseLine(9, 20, 111, 20);  // a whole row of the picture, end point outside
    for (int x = 10; x < 110; ++x) ASSERT_EQ(canvas_->PixelAt(x, 20), kBackground) << x;
    canvas_->EraseLine(50, 30, 50, 40);  // a column, end point (50, 40) kept
    EXPECT_EQ(canvas_->PixelAt(50, 39), kBackground);
    EXPECT_EQ(canvas_->PixelAt(50, 40), kRed);

    canvas_->Repaint();  // the drawn styles keep no copy
    EXPECT_EQ(canvas_->PixelAt(60, 50), kBackground);
}

TEST_F(CanvasTest, CaptionLiesOpaqueAboveThePictureControl) {
    ASSERT_GT(canvas_->CaptionHeight(), 5);
    const int captionTop = 240 - canvas_->CaptionHeight();
    canvas_->SetCaptionText("");  // an empty caption still covers its strip
    const TPictureBitmap picture = Solid(320, 240, kRed);
    canvas_->SetPicture(&picture);
    canvas_->MovePictureControl(0, 0);
    canvas_->ShowPictureControl(true);  // still 33 x 33
    EXPECT_EQ(canvas_->PixelAt(32, 32), kRed);
    EXPECT_EQ(canvas_->PixelAt(33, 33), kBackground);
    canvas_->SetPictureControlSize(320, 240);
    EXPECT_EQ(canvas_->PixelAt(160, 100), kRed);
    EXPECT_EQ(canvas_->PixelAt(5, captionTop), kBackground);  // the caption's strip
    EXPECT_EQ(canvas_->PixelAt(5, captionTop - 1), kRed);

    canvas_->SetCaptionVisible(false);
    EXPECT_EQ(canvas_->PixelAt(5, captionTop), kRed);
    canvas_->ShowPictureControl(false);
    EXPECT_EQ(canvas_->PixelAt(160, 100), kBackground);

    canvas_->SetCaptionVisible(true);
    canvas_->SetCaptionLayout({CaptionDock::Top, CaptionAlign::Left});
    canvas_->SetCaptionText("WWWWWWWW");
    int text = 0;
    for (int y = 0; y < canvas_->CaptionHeight(); ++y)
        for (int x = 0; x < 160; ++x) text += canvas_->PixelAt(x, y) != kBackground;
    EXPECT_GT(text, 20);
    for (int y = 0; y < canvas_->CaptionHeight(); ++y)
        for (int x = 200; x < 320; ++x) ASSERT_EQ(canvas_->PixelAt(x, y), kBackground);
}

TEST_F(CanvasTest, ANewCaptionStaysAboveAPictureDrawnInTheSameTick) {
    // Collage's switch: the caption text changes, then the new picture is
    // drawn over the caption strip.
    const int captionTop = 240 - canvas_->CaptionHeight();
    const TPictureBitmap picture = Solid(320, 240, kRed);
    canvas_->SetPicture(&picture);
    canvas_->SetCaptionText("WWWWWWWW");
    canvas_->DrawPicture(0, 0, 320, 240);
    canvas_->Flush();
    EXPECT_EQ(canvas_->PixelAt(5, captionTop), kBackground);  // the caption's strip, not the picture
    EXPECT_EQ(canvas_->PixelAt(5, captionTop - 1), kRed);
    int text = 0;
    for (int y = captionTop; y < 240; ++y)
        for (int x = 0; x < 320; ++x) text += canvas_->PixelAt(x, y) != kBackground;
    EXPECT_GT(text, 20);

    // Later pictures may cover the unchanged caption (the drawn styles' rule).
    canvas_->DrawPicture(0, 0, 320, 240);
    canvas_->Flush();
    EXPECT_EQ(canvas_->PixelAt(5, captionTop), kRed);
}

TEST_F(CanvasTest, AHiddenCaptionLeavesAPictureDrawnInTheSameTickWhole) {
    // Collage's first picture with no caption: the caption, visible from the
    // start, goes as the picture is loaded, then the picture is drawn over
    // its strip.
    const int captionTop = 240 - canvas_->CaptionHeight();
    const TPictureBitmap picture = Solid(320, 240, kRed);
    canvas_->SetPicture(&picture);
    canvas_->SetCaptionText("WWWWWWWW");
    canvas_->Flush();
    canvas_->SetCaptionVisible(false);
    canvas_->DrawPicture(0, 0, 320, 240);
    canvas_->Flush();
    EXPECT_EQ(canvas_->PixelAt(5, captionTop), kRed);
    EXPECT_EQ(canvas_->PixelAt(160, 239), kRed);
}

// The caption strip's pixels, row by row, for one text, left-aligned.
std::vector<COLORREF> CaptionPixels(GdiSaverCanvas& canvas, const std::string& text, int* rightmostInk) {
    canvas.SetCaptionLayout({CaptionDock::Top, CaptionAlign::Left});
    canvas.SetCaptionText(text);
    canvas.Flush();
    std::vector<COLORREF> pixels;
    *rightmostInk = -1;
    for (int y = 0; y < canvas.CaptionHeight(); ++y)
        for (int x = 0; x < 320; ++x) {
            pixels.push_back(canvas.PixelAt(x, y));
            if (pixels.back() != kBackground) *rightmostInk = std::max(*rightmostInk, x);
        }
    return pixels;
}

TEST_F(CanvasTest, CaptionDrawsTheFileNameAsItStands) {
    // "Tom & Jerry.jpg": the "&" is part of the name, not a mnemonic prefix
    // that would vanish and underline the space after it.
    int withAmpersand = 0, prefixed = 0;
    const std::vector<COLORREF> name = CaptionPixels(*canvas_, "Tom & Jerry", &withAmpersand);
    const std::vector<COLORREF> taken = CaptionPixels(*canvas_, "Tom  Jerry", &prefixed);
    EXPECT_NE(name, taken);
    EXPECT_GT(withAmpersand, prefixed + 4) << "the ampersand takes its own room";

    // Names outside the ANSI code page are drawn, not shown as question marks.
    int cyrillic = 0, marks = 0;
    const std::vector<COLORREF> real = CaptionPixels(*canvas_, "\xD0\x9B\xD0\xB5\xD1\x82\xD0\xBE", &cyrillic);
    const std::vector<COLORREF> lost = CaptionPixels(*canvas_, "????", &marks);
    EXPECT_GT(cyrillic, 0);
    EXPECT_NE(real, lost);
}

}  // namespace
}  // namespace vistello

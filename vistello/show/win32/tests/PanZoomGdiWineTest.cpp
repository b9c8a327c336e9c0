// Pan and Zoom's GDI drawing, where Direct2D cannot draw: frames of the
// timeline's description read back from the window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PanZoomRenderers.h"
#include "win32/Handles.h"

namespace vistello {
namespace {

// Magenta lies more than the widest tolerance of 12 from the colours the drawn pictures should
// give, so a background pixel can't pass for red, yellow or the half blend.
constexpr COLORREF kBackground = RGB(255, 0, 255);

// Pixels are 0x00RRGGBB, while a COLORREF keeps red in its low byte: 0xC80000 here reads back from
// the window as RGB(200, 0, 0).
TPictureBitmap Solid(int w, int h, std::uint32_t rgb) {
    return {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, rgb)};
}

bool Near(COLORREF seen, int r, int g, int b, int tolerance) {
    return std::abs(GetRValue(seen) - r) <= tolerance && std::abs(GetGValue(seen) - g) <= tolerance &&
           std::abs(GetBValue(seen) - b) <= tolerance;
}

class PanZoomGdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window must be visible and topmost, because At reads the screen content of the
        // window itself; GetPixel gives CLR_INVALID for a clipped point.
        window_ = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        renderer_ = MakeGdiRenderer(window_, 320, 200, kBackground);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        // The renderer draws into this window, so it goes first.
        renderer_.reset();
        DestroyWindow(window_);
    }
    COLORREF At(int x, int y) { return GetPixel(savers::WindowDc(window_).Get(), x, y); }
    void Take(std::int64_t slide, TPictureBitmap picture, TPictureBitmap fill = {}) {
        TSlidePicture pictures;
        pictures.Picture = std::move(picture);
        pictures.Fill = std::move(fill);
        renderer_->Take(slide, 0, pictures);
    }
    HWND window_ = nullptr;
    std::unique_ptr<TPanZoomRenderer> renderer_;
};

TEST_F(PanZoomGdiTest, TheIncomingPictureBlendsOverTheOutgoingOneAtItsFade) {
    Take(1, Solid(40, 20, 0xC80000));
    Take(2, Solid(40, 20, 0x0000C8));
    TPanZoomFrame frame;
    // Slide 1 fills the window opaque, then slide 2 covers the left half at 0.5. At (80, 100) red
    // is 200 * 0.5 = 100 and blue 200 * 0.5 = 100; at (240, 100) slide 1 stays plain red.
    frame.Draws.push_back({1, 0, TPanZoomLayer::Picture, {0, 0, 40, 20}, {0, 0, 320, 200}, 1.0});
    frame.Draws.push_back({2, 0, TPanZoomLayer::Picture, {0, 0, 40, 20}, {0, 0, 160, 200}, 0.5});
    ASSERT_EQ(renderer_->Draw(frame), TPanZoomRenderer::TFrameResult::Shown);
    EXPECT_TRUE(Near(At(80, 100), 100, 0, 100, 12)) << std::hex << At(80, 100);
    EXPECT_TRUE(Near(At(240, 100), 200, 0, 0, 4)) << std::hex << At(240, 100);
    // A slide forgotten is drawn no more: only the background is left.
    renderer_->Forget(3);
    // The frame still lists slide 1, which alone covered (240, 100). Magenta there means that
    // Forget(3) dropped a slide numbered below 3.
    ASSERT_EQ(renderer_->Draw(frame), TPanZoomRenderer::TFrameResult::Shown);
    EXPECT_TRUE(Near(At(240, 100), 255, 0, 255, 4)) << std::hex << At(240, 100);
}

TEST_F(PanZoomGdiTest, TheFillsRectanglesAreInThePicturesPixels) {
    // The fill is a tenth of the picture: green on the left, yellow on the right.
    TPictureBitmap fill = Solid(4, 2, 0x00C800);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) fill.Pixels[y * 4 + x] = 0xC8C800;
    Take(1, Solid(40, 20, 0xC80000), std::move(fill));
    TPanZoomFrame frame;
    // The source starts at x = 20 of the 40 x 20 picture, which is x = 2 of the 4 x 2 fill, the
    // yellow half. Taken as the fill's own pixels, it would lie outside the fill.
    frame.Draws.push_back({1, 0, TPanZoomLayer::BlurredFill, {20, 0, 20, 20}, {0, 0, 320, 200}, 1.0});
    ASSERT_EQ(renderer_->Draw(frame), TPanZoomRenderer::TFrameResult::Shown);
    EXPECT_TRUE(Near(At(20, 100), 200, 200, 0, 4)) << std::hex << At(20, 100);
    EXPECT_TRUE(Near(At(300, 100), 200, 200, 0, 4)) << std::hex << At(300, 100);
}

}  // namespace
}  // namespace vistello

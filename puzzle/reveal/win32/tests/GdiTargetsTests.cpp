#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <vector>

#include "GdiTargets.h"
#include "RevealFakes.h"
#include "Reveal.h"
#include "Surface.h"
#include "win32/Handles.h"

namespace puzzle {
namespace {

// A 24-bit top-down DIB section selected into a memory DC: what a window
// shows, readable byte for byte.
class DibScreen {
public:
    DibScreen(int width, int height) : m_width(width), m_height(height) {
        m_dc.Reset(CreateCompatibleDC(nullptr));
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        m_bitmap.Reset(CreateDIBSection(m_dc.Get(), &info, DIB_RGB_COLORS, &m_bits, nullptr, 0));
        m_selected.emplace(m_dc.Get(), m_bitmap.Get());
    }
    bool Ok() const { return m_dc && m_bitmap && m_bits; }
    HDC Dc() const { return m_dc.Get(); }
    const std::uint8_t* Pixel(int x, int y) const {
        GdiFlush();
        return static_cast<const std::uint8_t*>(m_bits) + y * DibStride24(m_width) + 3 * x;
    }

private:
    int m_width, m_height;
    savers::MemoryDc m_dc;
    savers::GdiObject<HBITMAP> m_bitmap;
    std::optional<savers::SelectedObject> m_selected;
    void* m_bits = nullptr;
};

void Paint(Surface& s) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            std::uint8_t* p = s.PixelAt(x, y);
            p[0] = static_cast<std::uint8_t>(10 + x);   // blue
            p[1] = static_cast<std::uint8_t>(100 + y);  // green
            p[2] = 200;                                 // red
        }
}

TEST(DcBlitTarget, CopiesSurfacePixelsUprightAndInPlace) {
    DibScreen screen(40, 30);
    ASSERT_TRUE(screen.Ok());
    PatBlt(screen.Dc(), 0, 0, 40, 30, BLACKNESS);
    OwnedSurface src(20, 10);
    Paint(src.View());
    DcBlitTarget target(screen.Dc());
    // Source (2, 3)..(12, 8) to (5, 7).
    target.Blit(5, 7, 10, 5, src.View(), 2, 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            const std::uint8_t* got = screen.Pixel(5 + x, 7 + y);
            ASSERT_EQ(got[0], 10 + 2 + x);
            ASSERT_EQ(got[1], 100 + 3 + y);
            ASSERT_EQ(got[2], 200);
        }
    EXPECT_EQ(screen.Pixel(4, 7)[2], 0);
    EXPECT_EQ(screen.Pixel(15, 7)[2], 0);
    EXPECT_EQ(screen.Pixel(5, 12)[2], 0);
}

TEST(DcBlitTarget, ReadsBottomUpViewsAndClipsToTheSource) {
    DibScreen screen(16, 16);
    ASSERT_TRUE(screen.Ok());
    PatBlt(screen.Dc(), 0, 0, 16, 16, BLACKNESS);
    // A bottom-up 5 x 4 DIB whose top row on screen is marked.
    std::vector<std::uint8_t> dib(static_cast<size_t>(DibStride24(5)) * 4, 0);
    Surface view = Surface::OfBottomUpDib(dib.data(), 5, 4);
    Paint(view);
    DcBlitTarget target(screen.Dc());
    // Asks for more than the source holds, from (-1, -1).
    target.Blit(0, 0, 10, 10, view, -1, -1);
    EXPECT_EQ(screen.Pixel(0, 0)[2], 0);    // source (-1, -1) does not exist
    EXPECT_EQ(screen.Pixel(1, 1)[1], 100);  // source row 0, the top row
    EXPECT_EQ(screen.Pixel(5, 4)[0], 10 + 4);
    EXPECT_EQ(screen.Pixel(6, 4)[2], 0);  // beyond the source's right edge
}

TEST(DcBlitTarget, LargeBlocksArriveWholeAcrossBands) {
    // 1021 x 600 pixels is two bands and a bit; rows of 3063 bytes padded to
    // 3064, so each row's last pixel ends just before the next row.
    constexpr int kWidth = 1021, kHeight = 600;
    DibScreen screen(kWidth + 3, kHeight + 2);
    ASSERT_TRUE(screen.Ok());
    PatBlt(screen.Dc(), 0, 0, kWidth + 3, kHeight + 2, BLACKNESS);
    OwnedSurface src(kWidth + 1, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x <= kWidth; ++x) {
            std::uint8_t* p = src.View().PixelAt(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(x >> 8 | (y & 0xF) << 4);
            p[2] = static_cast<std::uint8_t>(y >> 4);
        }
    std::vector<std::uint32_t> rows;
    DcBlitTarget target(screen.Dc(), &rows);
    ASSERT_GT(kWidth * kHeight, 2 * DcBlitTarget::kBandPixels);
    // Source (1, 0)..(1022, 599) to (2, 1): the source's last column included.
    target.Blit(2, 1, kWidth, kHeight, src.View(), 1, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* want = src.View().PixelAt(1 + x, y);
            const std::uint8_t* got = screen.Pixel(2 + x, 1 + y);
            ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2]) << x << "," << y;
        }
    EXPECT_EQ(screen.Pixel(1, 1)[0], 0);
    EXPECT_EQ(screen.Pixel(2, 0)[0], 0);
    EXPECT_EQ(screen.Pixel(2 + kWidth, 1)[0], 0);
    EXPECT_EQ(screen.Pixel(2, 1 + kHeight)[0] + screen.Pixel(2, 1 + kHeight)[2], 0);
    // The band is reused, never larger than one band.
    EXPECT_LE(rows.size(), static_cast<std::size_t>(DcBlitTarget::kBandPixels));
}

TEST(DcBlitTarget, RevealPatternReachesTheDeviceContext) {
    DibScreen screen(152, 112);
    ASSERT_TRUE(screen.Ok());
    PatBlt(screen.Dc(), 0, 0, 152, 112, BLACKNESS);
    OwnedSurface frame(152, 112);
    Paint(frame.View());
    DcBlitTarget target(screen.Dc());
    testing::StepClock clock;
    // The wipe from the left: 19 bands, a millisecond or two each.
    WipePattern(target, frame.View(), 152, 112, 2, 0, clock);
    for (int y = 0; y < 112; y += 7)
        for (int x = 0; x < 152; x += 3) ASSERT_EQ(screen.Pixel(x, y)[0], static_cast<std::uint8_t>(10 + x));
}

}  // namespace
}  // namespace puzzle

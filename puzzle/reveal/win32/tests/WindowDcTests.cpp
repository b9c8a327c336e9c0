/*
 * Sends a three-coloured frame through BoxPattern and DcBlitTarget to a real window, then reads
 * pixels back from the same device context. The window's own painting is white, so a pixel the
 * reveal missed cannot pass for a frame colour. That painting is finished before the reveal
 * starts, or it could cover the result.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "GdiTargets.h"
#include "RevealFakes.h"
#include "Reveal.h"
#include "Surface.h"
#include "win32/Handles.h"

namespace puzzle {
namespace {

LRESULT CALLBACK WhiteProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint validates the window; otherwise WM_PAINT would keep coming and Pump would
        // never return.
        HDC dc = BeginPaint(wnd, &ps);
        PatBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, WHITENESS);
        EndPaint(wnd, &ps);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// A revealed frame ends up in a real window's client area, upright and with
// red and blue where they belong.
TEST(WindowDc, RevealedFrameReachesTheWindow) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WhiteProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RevealWindowDcTest";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr,
                               nullptr, wc.hInstance, nullptr);
    ASSERT_NE(wnd, nullptr);
    // Sends the pending WM_PAINT straight to WhiteProc instead of leaving it queued.
    UpdateWindow(wnd);
    Pump();

    OwnedSurface frame(160, 120);
    frame.View().Fill(Rect{0, 0, 160, 60}, Rgb(255, 0, 0));    // top half red
    frame.View().Fill(Rect{0, 60, 160, 120}, Rgb(0, 0, 255));  // bottom half blue
    // Drawn last, over the red; it would show up elsewhere if the frame were mirrored.
    frame.View().Fill(Rect{0, 0, 8, 8}, Rgb(0, 255, 0));       // top left corner green
    {
        const savers::WindowDc windowDc(wnd);
        ASSERT_TRUE(windowDc);
        const HDC dc = windowDc.Get();
        DcBlitTarget target(dc);
        testing::StepClock clock;
        BoxPattern(target, frame.View(), 160, 120, true, 0, clock);
        GdiFlush();
        EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(dc, 80, 10), RGB(255, 0, 0));
        // Rows 59 and 60 are the last red and the first blue, so a shift by one row fails here.
        EXPECT_EQ(GetPixel(dc, 80, 59), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, 80, 60), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(dc, 159, 119), RGB(0, 0, 255));
    }
    DestroyWindow(wnd);
    Pump();
}

}  // namespace
}  // namespace puzzle

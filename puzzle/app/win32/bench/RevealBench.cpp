// reveal-bench: how long each of the seventeen reveal patterns takes on a
// window over the whole screen, paced as the saver paces them (the fine
// timer raised, waits that sleep on timeGetTime, every step flushed).
// Prints one line per pattern and the longest; scripts/bench-shows.py runs
// it at 1920 x 1080 and 3840 x 2160.
#include <windows.h>

#include <mmsystem.h>

#include <cstdio>

#include "BlockingWait.h"
#include "FineTickClock.h"
#include "win32/Handles.h"
#include "GdiTargets.h"
#include "MessageWait.h"
#include "Reveal.h"
#include "Surface.h"

namespace {

// Dispatching empties the queue, which matters because a message left there would end the next
// SleepUntilMessage at once. None is checked against an input rule, so mouse movement doesn't cut
// a pattern short.
class SleepingWaiter final : public puzzle::InputWaiter {
public:
    void Block(std::uint32_t ms) override { puzzle::SleepUntilMessage(ms); }
    void CheckInput() override {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
};

// GDI may batch drawing calls per thread. Flushing after each blit puts its cost inside the
// measured time instead of leaving it pending when the clock is read.
class FlushingTarget final : public puzzle::BlitTarget {
public:
    explicit FlushingTarget(HDC dc) : m_inner(dc) {}
    void Blit(int dx, int dy, int w, int h, const puzzle::Surface& src, int sx, int sy) override {
        m_inner.Blit(dx, dy, w, h, src, sx, sy);
        GdiFlush();
    }

private:
    puzzle::DcBlitTarget m_inner;
};

}  // namespace

int main() {
    // Must precede the size query and the window: on a scaled display an unaware process is told a
    // smaller screen, such as 1920 x 1080 for 3840 x 2160 at 200 %.
    SetProcessDPIAware();
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "RevealBench";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "reveal-bench", WS_POPUP | WS_VISIBLE, 0, 0, w, h,
                               nullptr, nullptr, wc.hInstance, nullptr);
    if (wnd == nullptr) return 1;
    UpdateWindow(wnd);

    puzzle::OwnedSurface frame(w, h);
    // A gradient whose bytes wrap at 256: the pixel at x = 300, y = 10 gets 44, 10 and 54.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = frame.View().PixelAt(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x + y);
        }
    puzzle::FineTickClock ticks;
    SleepingWaiter waiter;
    puzzle::BlockingTickClock clock(ticks, waiter);
    {
        // Scoped so that the device context is released before DestroyWindow.
        const savers::WindowDc windowDc(wnd);
        const HDC dc = windowDc.Get();
        std::printf("screen %d x %d, step scale %d\n", w, h, puzzle::RevealStepScale(w, h));
        std::uint32_t longest = 0;
        int longestPattern = 0;
        for (int pattern = 0; pattern < puzzle::kRevealPatternCount; ++pattern) {
            // Each pattern starts from black, not from the finished picture before it; the flush
            // keeps this fill out of the measured time.
            PatBlt(dc, 0, 0, w, h, BLACKNESS);
            GdiFlush();
            timeBeginPeriod(1);
            FlushingTarget target(dc);
            const DWORD t0 = timeGetTime();
            puzzle::RunScaledRevealPattern(pattern, target, frame.View(), w, h, 0, clock);
            // Unsigned subtraction stays right when timeGetTime wraps: from 0xFFFFFFF0 to 0x10
            // gives 32 ms.
            const DWORD took = timeGetTime() - t0;
            timeEndPeriod(1);
            std::printf("pattern %2d: %5lu ms\n", pattern, static_cast<unsigned long>(took));
            std::fflush(stdout);
            // On a tie the earlier pattern is kept.
            if (took > longest) {
                longest = took;
                longestPattern = pattern;
            }
        }
        std::printf("longest: pattern %d, %lu ms\n", longestPattern, static_cast<unsigned long>(longest));
    }
    DestroyWindow(wnd);
    return 0;
}

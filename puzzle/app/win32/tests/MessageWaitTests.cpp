#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <thread>

#include "MessageWait.h"

namespace puzzle {
namespace {

DWORD MsSince(DWORD start) { return GetTickCount() - start; }

TEST(SleepUntilMessage, SleepsItsTimeWhenNothingComes) {
    const DWORD start = GetTickCount();
    SleepUntilMessage(150);
    EXPECT_GE(MsSince(start), 140u);
    EXPECT_LT(MsSince(start), 1000u);
}

TEST(SleepUntilMessage, WakesForAMessagePostedDuringTheSleep) {
    const DWORD thread = GetCurrentThreadId();
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread has a queue
    std::thread poster([thread] {
        Sleep(100);
        PostThreadMessageA(thread, WM_USER, 0, 0);
    });
    const DWORD start = GetTickCount();
    SleepUntilMessage(5000);
    const DWORD took = MsSince(start);
    poster.join();
    EXPECT_LT(took, 1500u);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

TEST(SleepUntilMessage, WakesForAMessageAlreadySeenButStillQueued) {
    // The poll leaves what it does not take in the queue; the next wait must
    // not sleep over it.
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    const DWORD start = GetTickCount();
    SleepUntilMessage(5000);
    EXPECT_LT(MsSince(start), 1000u);
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE);
}

// Leaves every paint request unanswered, as the full-screen poll does.
LRESULT CALLBACK NeverPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(SleepUntilMessage, APendingPaintRequestDoesNotWakeIt) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = NeverPaints;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MessageWaitNeverPaints";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    InvalidateRect(window, nullptr, FALSE);
    // Everything else answered, stragglers from the window's creation too;
    // the paint request stays.
    MSG msg;
    for (int i = 0; i < 10; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_PAINT) DispatchMessageA(&msg);
        Sleep(30);
    }
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // A paint request would end every wait at once; one full wait out of
    // three shows it does not (a stray system message may end one).
    DWORD longest = 0;
    for (int i = 0; i < 3; ++i) {
        const DWORD start = GetTickCount();
        SleepUntilMessage(200);
        longest = std::max(longest, MsSince(start));
    }
    EXPECT_GE(longest, 180u);
    DestroyWindow(window);
}

}  // namespace
}  // namespace puzzle

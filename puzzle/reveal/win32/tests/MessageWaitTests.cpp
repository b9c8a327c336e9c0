/*
 * Checks SleepUntilMessage by timing it with the tick counter: it has to last its time on an idle
 * queue, end early for a posted message, whether new or already peeked at, and sleep on through a
 * paint request. The tests share the thread's message queue, so those that post a message also
 * take it out again.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "MessageWait.h"

namespace puzzle {
namespace {

// Unsigned subtraction keeps the result right when the tick counter wraps to 0.
DWORD MsSince(DWORD start) { return GetTickCount() - start; }

TEST(SleepUntilMessage, SleepsItsTimeWhenNothingComes) {
    const DWORD start = GetTickCount();
    SleepUntilMessage(150);
    // The tick counter moves in steps of 10 to 16 ms, so a full sleep can read slightly short.
    EXPECT_GE(MsSince(start), 140u);
    EXPECT_LT(MsSince(start), 1000u);
}

TEST(SleepUntilMessage, WakesForAMessagePostedDuringTheSleep) {
    const DWORD thread = GetCurrentThreadId();
    MSG msg;
    // Posting to a thread fails until it has a message queue; this call creates it.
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

TEST(SleepUntilMessage, APendingPaintRequestDoesNotWakeIt) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_PAINT) DispatchMessageA(&msg);
        // WM_PAINT stays queued until the window is validated, so without the break this loop
        // would never end.
        if (msg.message == WM_PAINT) break;  // left unanswered, as the full-screen poll does
    }
    InvalidateRect(window, nullptr, FALSE);
    ASSERT_TRUE(GetQueueStatus(QS_PAINT) & QS_PAINT);
    const DWORD start = GetTickCount();
    SleepUntilMessage(200);
    EXPECT_GE(MsSince(start), 180u);
    DestroyWindow(window);
}

}  // namespace
}  // namespace puzzle

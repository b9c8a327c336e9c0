/*
 * Drives one show cycle from the timer handler: RunShowCycle calls RunSteps, which takes the host
 * through its steps and holds between them with WaitSeconds. An EndSignal thrown by a poll unwinds
 * through the scope guards, which restore the timer resolution, release the drawing resources and
 * clear the running mark before the main window is destroyed.
 */
#include "ShowSequence.h"

#include "EndSignal.h"

namespace puzzle {

void WaitSeconds(int n, ISleeper& sleeper, InputPoll& poll) {
    for (int i = 0; i < 10 * n; ++i) {
        sleeper.SleepMs(100);
        poll.PumpInput();
    }
}

namespace {

// Keeps the drawing resources and the "cycle running" mark tied to the scope.
class CycleScope {
public:
    CycleScope(IShowCycleHost& host, EndRequests& requests) : m_host(host), m_requests(requests) {
        m_requests.SetCycleRunning(true);
    }
    ~CycleScope() {
        // Skipped when the cycle fails before BeginDrawing has returned, since nothing was taken
        // then.
        if (m_drawing) m_host.EndDrawing();
        m_requests.SetCycleRunning(false);
    }
    void DrawingTaken() { m_drawing = true; }
    CycleScope(const CycleScope&) = delete;
    CycleScope& operator=(const CycleScope&) = delete;

private:
    IShowCycleHost& m_host;
    EndRequests& m_requests;
    bool m_drawing = false;
};

// The fine timer for one timed step, lowered again on every way out.
class FineTimerScope {
public:
    explicit FineTimerScope(ITimerResolution* timer) : m_timer(timer) {
        if (m_timer) m_timer->Raise();
    }
    ~FineTimerScope() {
        if (m_timer) m_timer->Restore();
    }
    FineTimerScope(const FineTimerScope&) = delete;
    FineTimerScope& operator=(const FineTimerScope&) = delete;

private:
    ITimerResolution* m_timer;
};

}  // namespace

void ShowSequence::RunShowCycle(unsigned timerId) {
    if (timerId != kShowTimerId) return;
    bool ended = false;
    try {
        RunSteps();
    } catch (const EndSignal&) {
        ended = true;
    }
    // RunSteps has fully unwound by now. MarkEnding comes first so that the deactivation caused by
    // the destruction finds Request already ending and gets false.
    if (ended) {
        m_requests.MarkEnding();
        m_host.DestroyMainWindow();
    }
}

void ShowSequence::RunSteps() {
    CycleScope scope(m_host, m_requests);
    m_host.KillShowTimer();
    m_host.SeedRandomFromClock();
    const Point size = m_host.BeginDrawing();
    scope.DrawingTaken();
    m_host.TileBackground();
    if (!m_frameMade) {
        m_host.CreateFrame(size.x, size.y);
        // Set after CreateFrame returns, so a creation that threw is tried again if another cycle
        // runs.
        m_frameMade = true;
    }
    m_host.SelectFrame();
    m_host.Cut();
    m_host.ComposeFrame();
    {
        FineTimerScope fine(m_timer);
        m_host.RevealFrame();
    }
    m_host.DeselectFrame();
    {
        FineTimerScope fine(m_timer);
        m_host.Assemble();
    }
    WaitSeconds(kHoldSeconds, m_sleeper, m_poll);
    {
        FineTimerScope fine(m_timer);
        m_host.ShowWholePicture();
    }
    WaitSeconds(kHoldSeconds, m_sleeper, m_poll);
    if (m_host.HasCustomMessage()) {
        {
            FineTimerScope fine(m_timer);
            m_host.ShowMessageText();
        }
        WaitSeconds(kHoldSeconds, m_sleeper, m_poll);
    }
    if (m_host.WindowExists()) m_host.SetShowTimer();
}

void StepPacer::BeforeStep() {
    if (m_started) {
        // Unsigned subtraction survives a wrap of the counter: from 0xFFFFFFF0 to 4 it gives 20.
        const std::uint32_t elapsed = m_clock.Ticks() - m_last;
        if (elapsed < static_cast<std::uint32_t>(m_period)) m_sleeper.SleepMs(m_period - static_cast<int>(elapsed));
    }
    m_started = true;
    // Read again after the sleep, so the next period counts from the moment this step really
    // begins.
    m_last = m_clock.Ticks();
}

}  // namespace puzzle

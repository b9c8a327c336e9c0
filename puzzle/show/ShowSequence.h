// The show cycle: cut, scatter, reveal, assemble, hold, picture, message.
// The steps themselves (drawing, cutting, revealing) belong to the host; this
// driver fixes their order, the waits, the timer handling and how an end
// request unwinds a running cycle.
#pragma once
#include <cstdint>

#include "ShowInput.h"
#include "TickClock.h"

namespace puzzle {

class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void SleepMs(int ms) = 0;
};

// The system timer's resolution. The steps that pace themselves in
// milliseconds (the reveals and the animation) need it fine; the holds and
// the pause between cycles do not, and a fine timer costs power all the time
// it is in force.
class ITimerResolution {
public:
    virtual ~ITimerResolution() = default;
    virtual void Raise() = 0;
    virtual void Restore() = 0;
};

// What one cycle needs from the window, the document and the drawing code.
class IShowCycleHost {
public:
    virtual ~IShowCycleHost() = default;
    virtual void KillShowTimer() = 0;
    virtual void SeedRandomFromClock() = 0;
    // Takes the window's device context; returns the client size.
    virtual Point BeginDrawing() = 0;
    virtual void TileBackground() = 0;
    // Memory context over the frame bitmap; the bitmap is made only when asked.
    virtual void CreateFrame(int width, int height) = 0;
    virtual void SelectFrame() = 0;
    virtual void Cut() = 0;
    virtual void ComposeFrame() = 0;
    virtual void RevealFrame() = 0;
    virtual void DeselectFrame() = 0;
    virtual void Assemble() = 0;
    virtual void ShowWholePicture() = 0;
    virtual bool HasCustomMessage() = 0;
    virtual void ShowMessageText() = 0;
    virtual bool WindowExists() = 0;
    virtual void SetShowTimer() = 0;
    // Releases what BeginDrawing and SelectFrame took; called on every way out.
    virtual void EndDrawing() = 0;
    virtual void DestroyMainWindow() = 0;
};

constexpr unsigned kShowTimerId = 1;
constexpr int kShowTimerMs = 500;
constexpr int kHoldSeconds = 5;

// n seconds in 100 ms sleeps, polling input after each.
void WaitSeconds(int n, ISleeper& sleeper, InputPoll& poll);

class ShowSequence {
public:
    // timer: raised around each reveal and the assembling only; none leaves
    // the resolution alone.
    ShowSequence(IShowCycleHost& host, ISleeper& sleeper, InputPoll& poll, EndRequests& requests,
                 ITimerResolution* timer = nullptr)
        : m_host(host), m_sleeper(sleeper), m_poll(poll), m_requests(requests), m_timer(timer) {}

    // The show window's timer handler. Runs one whole cycle for timer 1 and
    // ignores every other id. EndSignal abandons the cycle and destroys the
    // main window; any other error leaves the timer unset and passes on.
    void RunShowCycle(unsigned timerId);

    bool FrameMade() const { return m_frameMade; }

private:
    void RunSteps();

    IShowCycleHost& m_host;
    ISleeper& m_sleeper;
    InputPoll& m_poll;
    EndRequests& m_requests;
    ITimerResolution* m_timer;
    bool m_frameMade = false;
};

// Paces animation steps to at most one per period: waits out what is left of
// the period since the previous step began.
class StepPacer {
public:
    StepPacer(TickClock& clock, ISleeper& sleeper, int periodMs)
        : m_clock(clock), m_sleeper(sleeper), m_period(periodMs) {}
    void BeforeStep();
    void Restart() { m_started = false; }

private:
    TickClock& m_clock;
    ISleeper& m_sleeper;
    int m_period;
    bool m_started = false;
    std::uint32_t m_last = 0;
};

}  // namespace puzzle

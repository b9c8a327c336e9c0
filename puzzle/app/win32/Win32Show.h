// The show's Windows side: the thread's message queue for the poll, sleeping
// and the tick counter, the cycle's steps on the show window, and the host the
// jigsaw engine animates through. Every wait of the show (reveal steps, step
// pacing, holds) sleeps until its time is up or messages come, and looks at
// the input whenever it wakes. It is given what it works with: the document,
// the background tile, the speed, the mode and the windows it talks to.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "BlockingWait.h"
#include "Compose.h"
#include "DocumentPieces.h"
#include "EngineHost.h"
#include "FineTickClock.h"
#include "GdiTargets.h"
#include "GdiText.h"
#include "ShowInput.h"
#include "ShowSequence.h"
#include "Surface.h"
#include "win32/Handles.h"

namespace covers {
class CoverWindows;
}

namespace puzzle {

class CPuzzle;

// One animation step per display frame at most.
constexpr int kStepPeriodMs = 15;
constexpr unsigned kRefineTimerId = 13;
constexpr int kRefineTimerMs = 100;

class Win32Show final : public IMessageSource,
                        public ISleeper,
                        public TickClock,
                        public InputWaiter,
                        public IShowCycleHost,
                        public ITimerResolution,
                        public EngineHost {
public:
    // puzzle and tile must outlive the show; speed is the stored setting.
    Win32Show(CPuzzle& puzzle, const Surface& tile, int speed, bool preview);
    ~Win32Show() override;

    // The show window, which is also the main window: the cycle draws into
    // it, arms its timers and destroys it when the saver ends.
    void AttachWindow(HWND window) { m_window = window; }
    // Cover windows whose mouse input counts as the show window's; may be null.
    void SetCovers(const covers::CoverWindows* covers) { m_covers = covers; }

    void RunShowCycle(unsigned timerId);
    EndRequests& Requests() { return m_requests; }
    // The full-screen start's grace, for the poll and the window alike.
    StartGrace& Grace() { return m_grace; }

    // IMessageSource
    bool Next(QueuedMessage& out) override;
    void Dispatch(const QueuedMessage& m) override;
    // ISleeper, TickClock (the step pacer's)
    void SleepMs(int ms) override;
    std::uint32_t Ticks() override { return m_ticks.Ticks(); }
    // InputWaiter
    void Block(std::uint32_t ms) override;
    void CheckInput() override { m_poll.PumpInput(); }

    // IShowCycleHost
    void KillShowTimer() override;
    void SeedRandomFromClock() override;
    Point BeginDrawing() override;
    void TileBackground() override;
    void CreateFrame(int width, int height) override;
    void SelectFrame() override {}
    void Cut() override;
    void ComposeFrame() override;
    void RevealFrame() override;
    void DeselectFrame() override;
    void Assemble() override;
    void ShowWholePicture() override;
    bool HasCustomMessage() override;
    void ShowMessageText() override;
    bool WindowExists() override;
    void SetShowTimer() override;
    void EndDrawing() override;
    void DestroyMainWindow() override;

    // ITimerResolution: timeBeginPeriod(1) around the timed steps.
    void Raise() override;
    void Restore() override;

    // EngineHost
    int ClientWidth() override;
    int ClientHeight() override;
    int Speed() override;
    void PumpInput() override;
    void RedrawDirtyArea() override;
    void StartRefineTimer() override;
    void KillRefineTimer() override;

private:
    HWND ShowWindow() const;
    Rect ClientRect() const;

    CPuzzle& m_puzzle;
    int m_speed;
    HWND m_window = nullptr;
    const covers::CoverWindows* m_covers = nullptr;
    MSG m_last{};
    EndRequests m_requests;
    StartGrace m_grace;
    InputPoll m_poll;
    ShowSequence m_sequence;
    StepPacer m_pacer;
    FineTickClock m_ticks;
    BlockingTickClock m_revealTicks{m_ticks, *this};
    bool m_timerRaised = false;  // timeBeginPeriod(1) in force
    GdiText m_text;
    DocumentPieces m_pieces;
    FrameComposer m_composer;
    OwnedSurface m_frame;                        // the scattered puzzle's, then the still steps'
    std::vector<std::uint32_t> m_blitRows;       // every copy to the window goes through it
    std::optional<savers::WindowDc> m_windowDc;  // from BeginDrawing to EndDrawing
    HDC DrawingDc() const { return m_windowDc ? m_windowDc->Get() : nullptr; }
    HWND m_drawWnd = nullptr;
    Point m_size;
};

}  // namespace puzzle

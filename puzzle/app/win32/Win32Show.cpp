#include "Win32Show.h"

#include <mmsystem.h>

#include <ctime>

#include "CoverWindows.h"
#include "MessageWait.h"
#include "PieceGroup.h"
#include "Puzzle.h"
#include "Random.h"
#include "ShowWindows.h"

namespace puzzle {

namespace {

void CALLBACK RefineTimerCallback(HWND, UINT, UINT_PTR, DWORD) {
    try {
        RefineTimerProc();
    } catch (...) {
    }
}

}  // namespace

Win32Show::Win32Show(CPuzzle& puzzle, const Surface& tile, int speed, bool preview)
    : m_puzzle(puzzle),
      m_speed(speed),
      m_poll(*this, preview, &m_requests, &m_grace),
      m_sequence(*this, *this, m_poll, m_requests, this),
      m_pacer(*this, *this, kStepPeriodMs),
      m_pieces(puzzle),
      m_composer(puzzle, m_pieces, tile, m_text, m_revealTicks) {
    m_puzzle.SetHost(this);
}

Win32Show::~Win32Show() {
    // Also reached at process exit, when the window ends the process in the middle of a cycle.
    Restore();
    m_puzzle.SetHost(nullptr);
}

void Win32Show::Raise() {
    // The reveal steps and the animation sleep in the system's timer: at its
    // default resolution a 1 ms step would sleep a whole tick and more.
    if (!m_timerRaised && timeBeginPeriod(1) == TIMERR_NOERROR) m_timerRaised = true;
}

void Win32Show::Restore() {
    if (m_timerRaised) timeEndPeriod(1);
    m_timerRaised = false;
}

void Win32Show::RunShowCycle(unsigned timerId) { m_sequence.RunShowCycle(timerId); }

void Win32Show::SleepMs(int ms) {
    if (ms > 0) BlockPast(m_ticks, static_cast<std::uint32_t>(ms - 1), *this);
}

void Win32Show::Block(std::uint32_t ms) { SleepUntilMessage(ms); }

HWND Win32Show::ShowWindow() const { return m_window != nullptr && IsWindow(m_window) ? m_window : nullptr; }

Rect Win32Show::ClientRect() const {
    RECT rc{};
    if (HWND hwnd = ShowWindow()) GetClientRect(hwnd, &rc);
    return Rect{0, 0, rc.right, rc.bottom};
}

bool Win32Show::Next(QueuedMessage& out) {
    if (!PeekMessageA(&m_last, nullptr, 0, 0, PM_REMOVE)) return false;
    while (m_last.message == kTakeFocusBack) {
        DispatchMessageA(&m_last);
        if (!PeekMessageA(&m_last, nullptr, 0, 0, PM_REMOVE)) return false;
    }
    // Mouse input on a cover window counts as if it were on the show window.
    HWND show = ShowWindow();
    if (m_covers && show != nullptr && m_last.message >= WM_MOUSEFIRST && m_last.message <= WM_MOUSELAST &&
        m_covers->IsCover(m_last.hwnd)) {
        m_last.lParam = covers::CoverWindows::ClientPointTo(m_last.hwnd, show, m_last.lParam);
    }
    out = QueuedMessage{m_last.message, static_cast<std::uintptr_t>(m_last.wParam),
                        static_cast<std::intptr_t>(m_last.lParam), static_cast<std::uint32_t>(m_last.time)};
    return true;
}

void Win32Show::Dispatch(const QueuedMessage&) {
    TranslateMessage(&m_last);
    DispatchMessageA(&m_last);
}

void Win32Show::KillShowTimer() {
    if (HWND hwnd = ShowWindow()) KillTimer(hwnd, kShowTimerId);
}

void Win32Show::SeedRandomFromClock() { SeedRandom(static_cast<std::uint32_t>(std::time(nullptr))); }

Point Win32Show::BeginDrawing() {
    m_drawWnd = ShowWindow();
    m_windowDc.emplace(m_drawWnd);
    const Rect r = ClientRect();
    m_size = Point{r.Width(), r.Height()};
    return m_size;
}

void Win32Show::TileBackground() {
    DcBlitTarget window(DrawingDc(), &m_blitRows);
    m_composer.TileBackground(window, Rect{0, 0, m_size.x, m_size.y});
}

// The client-sized frame is given up only while the pieces are assembled:
// the composer's back buffer, only as large as a piece's moves, takes its
// place then, so on a large screen the frame and the piece bitmaps never fill
// memory together. Otherwise it is kept, from the still steps to the next
// cycle's scattered puzzle: 24 MB at 3840 x 2160 made again would cost a page
// fault for every 4 KB page when first drawn on.
void Win32Show::CreateFrame(int width, int height) {
    if (m_frame.View().Width() != width || m_frame.View().Height() != height) m_frame.Resize(width, height);
}

void Win32Show::Cut() { m_puzzle.Cut(); }

void Win32Show::ComposeFrame() {
    // Memory peaks while the scattered frame is composed; the band for copies
    // to the window (up to 1 MB) goes meanwhile, and the reveal makes it again.
    std::vector<std::uint32_t>().swap(m_blitRows);
    if (m_frame.View().Width() != m_size.x || m_frame.View().Height() != m_size.y) m_frame.Resize(m_size.x, m_size.y);
    m_composer.ComposeInto(m_frame.View(), Rect{0, 0, m_size.x, m_size.y});
}

namespace {

// The window as the reveal's target; every step is flushed at once, so the
// pattern shows as it runs even though no message is handled meanwhile.
class FlushingTarget final : public BlitTarget {
public:
    FlushingTarget(HDC dc, std::vector<std::uint32_t>& rows) : m_inner(dc, &rows) {}
    void Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy) override {
        m_inner.Blit(dx, dy, w, h, src, sx, sy);
        GdiFlush();
    }

private:
    DcBlitTarget m_inner;
};

}  // namespace

void Win32Show::RevealFrame() {
    FlushingTarget window(DrawingDc(), m_blitRows);
    puzzle::RevealFrame(window, m_frame.View(), m_size.x, m_size.y, 0, m_revealTicks);
}

void Win32Show::DeselectFrame() { m_frame.Resize(0, 0); }

void Win32Show::Assemble() {
    m_pacer.Restart();
    m_puzzle.Assemble();
    // Nothing draws the pieces again before the next cut makes new ones, so
    // their bitmaps (about 14 MB at 3840 x 2160) and the back buffer go
    // before the still steps make their frames.
    m_puzzle.DeletePieces();
    m_composer.ReleaseBackBuffer();
}

void Win32Show::ShowWholePicture() {
    DcBlitTarget window(DrawingDc(), &m_blitRows);
    m_composer.ShowWholePicture(window, m_size.x, m_size.y, &m_frame);
}

bool Win32Show::HasCustomMessage() { return m_puzzle.HasCustomMessage(); }

void Win32Show::ShowMessageText() {
    DcBlitTarget window(DrawingDc(), &m_blitRows);
    m_composer.ShowMessageText(window, m_size.x, m_size.y, &m_frame);
}

bool Win32Show::WindowExists() { return ShowWindow() != nullptr; }

void Win32Show::SetShowTimer() {
    if (HWND hwnd = ShowWindow()) SetTimer(hwnd, kShowTimerId, kShowTimerMs, nullptr);
}

void Win32Show::EndDrawing() {
    m_windowDc.reset();
    m_drawWnd = nullptr;
}

void Win32Show::DestroyMainWindow() {
    if (m_window != nullptr) DestroyWindow(m_window);
}

int Win32Show::ClientWidth() { return ClientRect().Width(); }
int Win32Show::ClientHeight() { return ClientRect().Height(); }
int Win32Show::Speed() { return m_speed; }

void Win32Show::PumpInput() {
    m_pacer.BeforeStep();
    m_poll.PumpInput();
}

void Win32Show::RedrawDirtyArea() {
    HWND hwnd = ShowWindow();
    if (hwnd == nullptr) return;
    // Within a cycle the device context it holds serves every step.
    std::optional<savers::WindowDc> own;
    if (!m_windowDc || m_drawWnd != hwnd) own.emplace(hwnd);
    DcBlitTarget window(own ? own->Get() : DrawingDc(), &m_blitRows);
    m_composer.ComposeDirtyArea(window, ClientRect());
}

void Win32Show::StartRefineTimer() {
    if (m_window != nullptr) SetTimer(m_window, kRefineTimerId, kRefineTimerMs, RefineTimerCallback);
}

void Win32Show::KillRefineTimer() {
    if (m_window != nullptr) KillTimer(m_window, kRefineTimerId);
}

}  // namespace puzzle

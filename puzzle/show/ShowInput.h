// The show's bounded input poll and the input rules shared with the
// full-screen window. Messages are plain numbers here, so the rules run and
// are tested without Windows; the Windows shell supplies the message source.
#pragma once
#include <cstdint>
#include <optional>

#include "PuzzleTypes.h"

namespace puzzle {

// Window message codes the rules look at.
namespace msg {
constexpr std::uint32_t kActivate = 0x0006;
constexpr std::uint32_t kPaint = 0x000F;
constexpr std::uint32_t kActivateApp = 0x001C;
constexpr std::uint32_t kSetCursor = 0x0020;
constexpr std::uint32_t kNcActivate = 0x0086;
constexpr std::uint32_t kKeyDown = 0x0100;
constexpr std::uint32_t kKeyUp = 0x0101;
constexpr std::uint32_t kSysKeyDown = 0x0104;
constexpr std::uint32_t kTimer = 0x0113;
constexpr std::uint32_t kSysCommand = 0x0112;
constexpr std::uint32_t kMouseMove = 0x0200;
constexpr std::uint32_t kLButtonDown = 0x0201;
constexpr std::uint32_t kRButtonDown = 0x0204;
constexpr std::uint32_t kMButtonDown = 0x0207;
constexpr std::uintptr_t kScClose = 0xF060;
constexpr std::uintptr_t kScScreenSave = 0xF140;
}  // namespace msg

struct QueuedMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::uint32_t time = 0;  // the tick count when the message was made
};

// The thread's message queue as the poll sees it.
class IMessageSource {
public:
    virtual ~IMessageSource() = default;
    // Removes the next queued message (any window, any message); false when the queue is empty.
    virtual bool Next(QueuedMessage& out) = 0;
    // Translates and dispatches a removed message as the message loop would.
    virtual void Dispatch(const QueuedMessage& m) = 0;
};

// Client coordinates packed in a mouse message: low and high 16 bits, signed.
Point MousePoint(std::intptr_t lParam);

// A mouse reference point that is set by the first move it sees and never
// moves afterwards. A move ends the saver only when it is more than 5 pixels
// away from the reference on both axes at once.
class MouseReference {
public:
    // Returns true when the move ends the saver.
    bool Moved(Point p);
    void Reset() { m_ref.reset(); }
    bool IsSet() const { return m_ref.has_value(); }

private:
    std::optional<Point> m_ref;
};

// The first seconds after the full-screen window appears, while the system
// itself still moves things about: windows appearing under the pointer make
// mouse moves, and the program that started the saver may take the focus
// back for a moment. A mouse move made in that time, or a loss of the
// activation then, is not the user coming back; keys and buttons always are.
class StartGrace {
public:
    static constexpr std::uint32_t kLengthMs = 3000;
    // tick: the tick count just before the window is made.
    void Start(std::uint32_t tick) {
        m_start = tick;
        m_started = true;
    }
    // Whether a tick count lies within the grace (counts that wrap included).
    bool Covers(std::uint32_t tick) const { return m_started && tick - m_start < kLengthMs; }

private:
    std::uint32_t m_start = 0;
    bool m_started = false;
};

// True when a queued message is user input that ends a full-screen show.
// Mouse moves go through the given reference point; one made within the
// grace neither ends the show nor sets the reference.
bool IsEndingInput(const QueuedMessage& m, MouseReference& ref, const StartGrace* grace = nullptr);

// End requests made by window handlers. While a cycle runs they are held
// until the next poll, which unwinds the cycle; outside a cycle the caller
// ends the saver at once.
class EndRequests {
public:
    void SetCycleRunning(bool running) { m_cycleRunning = running; }
    bool CycleRunning() const { return m_cycleRunning; }
    // Returns true when the caller must end the saver itself: no cycle runs
    // and the saver is not already ending. Destroying the window deactivates
    // it, which asks again; that request must change nothing.
    bool Request();
    bool Pending() const { return m_pending; }
    // The saver is being ended (the main window is being destroyed).
    void MarkEnding() { m_ending = true; }
    bool Ending() const { return m_ending; }

private:
    bool m_cycleRunning = false;
    bool m_pending = false;
    bool m_ending = false;
};

// The show's bounded poll: at most 16 messages per call. In preview mode every
// message is dispatched; otherwise input raises EndSignal and everything else
// is dropped (paint and timer messages included).
class InputPoll {
public:
    static constexpr int kMaxMessages = 16;

    InputPoll(IMessageSource& source, bool preview, EndRequests* requests = nullptr, const StartGrace* grace = nullptr)
        : m_source(source), m_preview(preview), m_requests(requests), m_grace(grace) {}

    void PumpInput();
    bool Preview() const { return m_preview; }

private:
    void ThrowIfEndRequested() const;

    IMessageSource& m_source;
    bool m_preview;
    EndRequests* m_requests;
    const StartGrace* m_grace;
    MouseReference m_ref;  // set by the first move the poll examines, for the whole process
};

}  // namespace puzzle

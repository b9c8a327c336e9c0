/*
 * Decides which input ends the show and carries that decision out of a running cycle. PumpInput
 * takes messages from the source and, outside preview, throws EndSignal for one that IsEndingInput
 * accepts. A request that EndRequests::Request had to hold surfaces in the same poll as the same
 * exception.
 */
#include "ShowInput.h"

#include <cstdlib>

#include "EndSignal.h"

namespace puzzle {

Point MousePoint(std::intptr_t lParam) {
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam));
    // The int16_t casts restore the sign: a low word of 0xFFFD becomes x = -3.
    return Point{static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

bool MouseReference::Moved(Point p) {
    if (!m_ref) {
        m_ref = p;
        return false;
    }
    return std::abs(m_ref->x - p.x) > 5 && std::abs(m_ref->y - p.y) > 5;
}

bool IsEndingInput(const QueuedMessage& m, MouseReference& ref, const StartGrace* grace) {
    switch (m.message) {
        case msg::kActivate:
        case msg::kActivateApp:
        case msg::kNcActivate: return m.wParam == 0;
        case msg::kKeyDown:
        case msg::kSysKeyDown:
        case msg::kLButtonDown:
        case msg::kRButtonDown: return true;
        case msg::kMouseMove:
            if (grace && grace->Covers(m.time)) return false;
            return ref.Moved(MousePoint(m.lParam));
        default: return false;
    }
}

bool EndRequests::Request() {
    if (m_ending) return false;
    if (m_cycleRunning) {
        m_pending = true;
        return false;
    }
    m_ending = true;
    return true;
}

void InputPoll::ThrowIfEndRequested() const {
    if (m_requests && m_requests->Pending()) throw EndSignal{};
}

void InputPoll::PumpInput() {
    ThrowIfEndRequested();
    for (int i = 0; i < kMaxMessages; ++i) {
        QueuedMessage m;
        if (!m_source.Next(m)) break;
        // Handlers reached by sent messages while peeking may have asked to end.
        ThrowIfEndRequested();
        if (m_preview) {
            m_source.Dispatch(m);
            continue;
        }
        if (IsEndingInput(m, m_ref, m_grace)) throw EndSignal{};
    }
    // Catches a request made while Next found the queue empty, or by the handler of the last
    // dispatched message.
    ThrowIfEndRequested();
}

}  // namespace puzzle

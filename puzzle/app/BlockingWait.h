// Waits that give the processor back. Between two readings of the tick
// counter the thread sleeps in a waiter until the deadline or until messages
// arrive, and the waiter looks at the input every time it wakes, so a wait
// can end the show within one step. The deadline is still read from the
// counter: a wait never ends sooner than the spinning one would.
#pragma once
#include <cstdint>

#include "Reveal.h"

namespace puzzle {

class InputWaiter {
public:
    virtual ~InputWaiter() = default;
    // Sleeps at most ms milliseconds; may return sooner when messages arrive.
    virtual void Block(std::uint32_t ms) = 0;
    // Handles what arrived; throws EndSignal when the show is to end.
    virtual void CheckInput() = 0;
};

// Returns once clock has moved on by more than ms since the call, sleeping in
// the waiter meanwhile and checking the input after every sleep.
void BlockPast(TickClock& clock, std::uint32_t ms, InputWaiter& waiter);

// A tick counter whose waits sleep in a waiter instead of spinning.
class BlockingTickClock final : public TickClock {
public:
    BlockingTickClock(TickClock& ticks, InputWaiter& waiter) : m_ticks(ticks), m_waiter(waiter) {}
    std::uint32_t Ticks() override { return m_ticks.Ticks(); }
    void WaitPast(std::uint32_t ms) override { BlockPast(m_ticks, ms, m_waiter); }

private:
    TickClock& m_ticks;
    InputWaiter& m_waiter;
};

}  // namespace puzzle

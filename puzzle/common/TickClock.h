// The millisecond tick counter (GetTickCount or timeGetTime on Windows), the
// seam through which the show paces its steps and the reveals their copies,
// so both run in tests without waiting.
#pragma once
#include <cstdint>

namespace puzzle {

// It wraps after 2^32 ms; users only ever take unsigned differences of two
// readings.
class TickClock {
public:
    virtual ~TickClock() = default;
    virtual std::uint32_t Ticks() = 0;
    // Returns once the counter has moved on by more than ms. Here it spins
    // (BusyWait); a counter that can put the thread to sleep meanwhile
    // overrides it.
    virtual void WaitPast(std::uint32_t ms);
};

// Spins until the clock has moved on by more than ms since the first reading.
void BusyWait(TickClock& clock, std::uint32_t ms);

}  // namespace puzzle

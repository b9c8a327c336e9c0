#include "TickClock.h"

namespace puzzle {

void BusyWait(TickClock& clock, std::uint32_t ms) {
    const std::uint32_t start = clock.Ticks();
    // Unsigned difference: correct across the counter's wrap.
    while (static_cast<std::uint32_t>(clock.Ticks() - start) <= ms) {
    }
}

void TickClock::WaitPast(std::uint32_t ms) { BusyWait(*this, ms); }

}  // namespace puzzle

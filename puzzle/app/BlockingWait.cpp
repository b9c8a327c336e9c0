#include "BlockingWait.h"

namespace puzzle {

void BlockPast(TickClock& clock, std::uint32_t ms, InputWaiter& waiter) {
    const std::uint32_t start = clock.Ticks();
    for (;;) {
        // Unsigned difference: correct across the counter's wrap.
        const std::uint32_t elapsed = clock.Ticks() - start;
        if (elapsed > ms) return;
        waiter.Block(ms - elapsed + 1);
        waiter.CheckInput();
    }
}

}  // namespace puzzle

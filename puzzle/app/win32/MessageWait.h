// Sleeping that ends when the thread's queue gets something the show's poll
// looks at: input, posted and sent messages, timers. Paint requests do not
// wake it: the full-screen poll leaves them pending, so they would wake every
// wait at once.
#pragma once
#include <cstdint>

namespace puzzle {

// Sleeps at most ms milliseconds; returns sooner when such a message is
// queued, also one that was already there before the call.
void SleepUntilMessage(std::uint32_t ms);

}  // namespace puzzle

// The show's millisecond counter: timeGetTime, which follows the system
// timer's resolution (1 ms while the show has raised it for a reveal or the
// animation). GetTickCount stays at the coarse system tick whatever the
// resolution, so a 1 ms step measured with it would last 10-16 ms.
#pragma once
#include <windows.h>

#include <mmsystem.h>

#include <cstdint>

#include "Reveal.h"

namespace puzzle {

class FineTickClock final : public TickClock {
public:
    std::uint32_t Ticks() override { return timeGetTime(); }
};

}  // namespace puzzle

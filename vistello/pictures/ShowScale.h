// The slideshow's sizes are logical pixels, 96 to the inch: the maximum
// picture size, the margins and the motion speeds. On a monitor of another
// DPI they become device pixels, so the show looks and moves alike at 100%
// and 200%. The numbers stored in Vistello.ini stay as they are; only their
// unit follows the monitor.
#pragma once

#include <cstdint>

#include "FirstRun.h"  // TScreenSize

namespace vistello {

inline constexpr int kLogicalDpi = 96;

class TShowScale {
public:
    // A DPI of 0 or less (unknown) is taken as 96.
    explicit TShowScale(int dpi = kLogicalDpi) : dpi_(dpi > 0 ? dpi : kLogicalDpi) {}
    int Dpi() const { return dpi_; }
    // Nearest whole pixel, an exact half to the even neighbour.
    int ToDevice(int logical) const;
    int ToLogical(int device) const;

private:
    int dpi_;
};

// A speed of some logical pixels a tick, in whole device pixels: each tick
// moves by 1 or 2 at 150% for a 1-pixel speed, so that n ticks always cover
// n * speed * DPI / 96 pixels, rounded down.
class TMotionSteps {
public:
    TMotionSteps(int logicalPerTick, TShowScale scale);
    // The device pixels of the next tick.
    int Next();
    // The largest step a tick can take.
    int MaxStep() const;

private:
    std::int64_t perTick96_;  // logical speed times DPI: 96ths of a device pixel
    std::int64_t travelled96_ = 0;
};

// The largest maximum size the options dialog offers: the screen in logical
// pixels.
TScreenSize LogicalScreen(TScreenSize device, TShowScale scale);

}  // namespace vistello

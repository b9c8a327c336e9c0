/*
 * Converts between logical and device pixels and turns a speed into whole-pixel steps, working in
 * 64-bit 96ths of a pixel.
 */
#include "ShowScale.h"

#include <algorithm>

#include "PictureLoading.h"

namespace vistello {

int TShowScale::ToDevice(int logical) const {
    return RoundHalfEven(static_cast<std::int64_t>(logical) * dpi_, kLogicalDpi);
}

int TShowScale::ToLogical(int device) const {
    return RoundHalfEven(static_cast<std::int64_t>(device) * kLogicalDpi, dpi_);
}

TMotionSteps::TMotionSteps(int logicalPerTick, TShowScale scale)
    : perTick96_(static_cast<std::int64_t>(logicalPerTick) * scale.Dpi()) {}

int TMotionSteps::Next() {
    // Only the fraction of a pixel not yet moved is carried to the next tick.
    travelled96_ += perTick96_;
    // Speed 1 at 144 DPI: 144 / 96 moves 1 and carries 48, then 192 / 96 moves 2 and carries 0.
    const std::int64_t step = travelled96_ / kLogicalDpi;
    travelled96_ %= kLogicalDpi;
    return static_cast<int>(step);
}

// The carry is at most 95, hence the rounding up: 144 gives 239 / 96 = 2.
int TMotionSteps::MaxStep() const { return static_cast<int>((perTick96_ + kLogicalDpi - 1) / kLogicalDpi); }

TScreenSize LogicalScreen(TScreenSize device, TShowScale scale) {
    return {scale.ToLogical(device.Width), scale.ToLogical(device.Height)};
}

}  // namespace vistello

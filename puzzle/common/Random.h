// The puzzle's one random generator: a 32-bit linear congruential state.
// The order of draws is part of the behaviour (cuts and reveals are
// reproducible from a seed), so every caller goes through these two.
#pragma once
#include <cstdint>

namespace puzzle {

void SeedRandom(std::uint32_t seed);
int NextRandom();  // 0..0x7FFF
std::uint32_t RandomState();

}  // namespace puzzle

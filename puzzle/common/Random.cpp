/*
 * Steps one shared 32-bit state with wrapping unsigned arithmetic; each draw is bits 16 to 30 of
 * it.
 */
#include "Random.h"

namespace puzzle {
namespace {
std::uint32_t g_randomState = 1;
}

void SeedRandom(std::uint32_t seed) { g_randomState = seed; }

int NextRandom() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

std::uint32_t RandomState() { return g_randomState; }

}  // namespace puzzle

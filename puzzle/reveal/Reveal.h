// Reveal transitions: copy a finished frame onto the window piece by piece in
// one of seventeen patterns. Pacing polls a millisecond tick counter; the
// counter and the copies go through seams so the patterns run in tests
// without waiting.
#pragma once
#include <cstdint>

#include "BlitTarget.h"
#include "Surface.h"
#include "TickClock.h"

namespace puzzle {

// Every pattern copies the area (0, 0)-(width, height) of src onto dst, at the
// same coordinates, one rectangle per step, and waits after each step so that
// the whole pattern takes about `duration` ms (at least 1 ms a step).

enum BlindsVariant { kBlindsColumns = 0, kBlindsRows = 1 };
void BlindsPattern(BlitTarget& dst, const Surface& src, int width, int height, int variant, std::uint32_t duration,
                   TickClock& clock);

// 64 x 64 tiles. Order 0: rows from the top; 1: columns from the right;
// 2: columns from the left; 3: rows from the bottom.
void TilesPattern(BlitTarget& dst, const Surface& src, int width, int height, int order, std::uint32_t duration,
                  TickClock& clock);

// 0: columns from the centre out; 1: columns from the edges in;
// 2: rows from the centre out; 3: rows from the edges in.
void SplitPattern(BlitTarget& dst, const Surface& src, int width, int height, int variant, std::uint32_t duration,
                  TickClock& clock);

// 0: top to bottom; 1: right to left; 2: left to right; 3: bottom to top.
void WipePattern(BlitTarget& dst, const Surface& src, int width, int height, int variant, std::uint32_t duration,
                 TickClock& clock);

// Concentric rings. fromCentre: innermost ring first; otherwise outermost first.
void BoxPattern(BlitTarget& dst, const Surface& src, int width, int height, bool fromCentre, std::uint32_t duration,
                TickClock& clock);

// 32 x 32 tiles in random order; reseeds the program's generator from the clock.
void RandomTilesPattern(BlitTarget& dst, const Surface& src, int width, int height, std::uint32_t duration,
                        TickClock& clock);

// Draws NextRandom() mod 17 and runs that pattern scaled to the area
// (RunScaledRevealPattern); returns the number drawn.
int RevealFrame(BlitTarget& dst, const Surface& src, int width, int height, std::uint32_t duration, TickClock& clock);

// Runs pattern number 0..16 of RevealFrame's table without drawing a number.
void RunRevealPattern(int pattern, BlitTarget& dst, const Surface& src, int width, int height, std::uint32_t duration,
                      TickClock& clock);

constexpr int kRevealPatternCount = 17;

// Areas up to 1920 x 1080 reveal step by step as the patterns say. A larger
// area would take as many more steps as it has pixels (a 3840 x 2160 screen
// four times as long), so there every step uncovers k x k times as much: k is
// the smallest whole number that brings the area within 1920 x 1080.
constexpr int kRevealReferenceWidth = 1920;
constexpr int kRevealReferenceHeight = 1080;
int RevealStepScale(int width, int height);

// Runs the pattern on an area RevealStepScale times smaller and copies every
// step's rectangle enlarged by that factor: the same look, and no more steps
// than on a 1920 x 1080 area.
void RunScaledRevealPattern(int pattern, BlitTarget& dst, const Surface& src, int width, int height,
                            std::uint32_t duration, TickClock& clock);

}  // namespace puzzle

/*
 * Uncovers a finished frame piece by piece, pacing the copies by a millisecond tick counter.
 * RevealFrame draws a number, RunScaledRevealPattern picks an enlargement for big areas, and
 * RunRevealPattern hands over to a pattern function. That function cuts the area into bands or
 * tiles and passes them to a Stepper, which clips, copies and waits. On big areas the copies go
 * through a ScaledTarget, so the patterns work in reduced coordinates without knowing it. The
 * random generator is shared with the rest of the program, and the random tiles pattern reseeds
 * it.
 */
#include "Reveal.h"

#include <algorithm>
#include <vector>

#include "PuzzleTypes.h"
#include "Random.h"

namespace puzzle {

namespace {

// One run of a pattern: its copies and the wait after each of them.
class Stepper {
public:
    // The share is what one step should last, copy included: 1000 ms over 75 steps gives 13 plus 1
    // for the remainder, 14 ms. Zero steps give a share of 0 instead of a division by zero.
    Stepper(BlitTarget& dst, const Surface& src, int width, int height, std::uint32_t steps, std::uint32_t duration,
            TickClock& clock)
        : m_dst(dst), m_src(src), m_area{0, 0, width, height}, m_clock(clock) {
        // ceiling(duration / steps) without overflowing near 2^32.
        m_share = steps == 0 ? 0 : duration / steps + (duration % steps != 0 ? 1u : 0u);
    }

    // Copies (x, y, w, h), clipped to the area, then waits out the step's share.
    void Step(int x, int y, int w, int h) {
        const std::uint32_t t0 = m_clock.Ticks();
        // A band without width or height copies nothing but still waits below, so patterns may
        // pass leftover sizes of 0 or less and keep their rhythm.
        if (w > 0 && h > 0) {
            const Rect r = IntersectRects(Rect{x, y, x + w, y + h}, m_area);
            if (!r.IsEmpty()) m_dst.Blit(r.left, r.top, r.Width(), r.Height(), m_src, r.left, r.top);
        }
        const std::uint32_t t1 = m_clock.Ticks();
        // Unsigned subtraction stays right when the tick counter wraps between the two readings.
        const std::uint32_t elapsed = t1 - t0;
        // Only the rest of the share is waited for. A copy that used up its share still gets a
        // wait of 1, which is also what a duration of 0 leads to.
        m_clock.WaitPast(elapsed < m_share ? m_share - elapsed : 1u);
    }

private:
    BlitTarget& m_dst;
    const Surface& m_src;
    Rect m_area;
    TickClock& m_clock;
    std::uint32_t m_share = 0;
};

// Patterns ask this before they touch the clock or the generator, and BoxPattern also relies on it
// before dividing by the width.
bool NothingToDo(int width, int height) { return width < 1 || height < 1; }

}  // namespace

// Cuts the area into 16 blinds and opens 8 more pixels of each per pass. Both divisions round up:
// 800 columns make blinds of 50 and 7 passes, 112 steps. The last pass starts at 48 and runs 6
// pixels into the next blind, which does no harm because the same source pixels are copied.
void BlindsPattern(BlitTarget& dst, const Surface& src, int width, int height, int variant, std::uint32_t duration,
                   TickClock& clock) {
    if (NothingToDo(width, height)) return;
    const bool rows = variant == kBlindsRows;
    const int length = rows ? height : width;  // the direction the blinds open along
    const int blind = (length + 15) / 16;
    const int passes = (blind + 7) / 8;
    if (passes < 1) return;
    Stepper stepper(dst, src, width, height, 16u * static_cast<std::uint32_t>(passes), duration, clock);
    for (int i = 0; i < passes; ++i) {
        for (int k = 0; k < 16; ++k) {
            const int at = k * blind + 8 * i;
            // Rounding up can push the last blind past the edge, leaving a negative band. With 600
            // rows a blind is 38, so blind 15 in pass 4 starts at 602 and the band is -2: that
            // step only waits.
            const int band = std::min(8, length - at);
            if (rows) {
                stepper.Step(0, at, width, band);
            } else {
                stepper.Step(at, 0, band, height);
            }
        }
    }
}

void TilesPattern(BlitTarget& dst, const Surface& src, int width, int height, int order, std::uint32_t duration,
                  TickClock& clock) {
    if (NothingToDo(width, height)) return;
    const int columns = (width + 63) / 64;
    const int rows = (height + 63) / 64;
    // The loops below make exactly this many steps, partial tiles included: 150 x 100 gives 3 x 2
    // = 6.
    Stepper stepper(dst, src, width, height, static_cast<std::uint32_t>(columns) * static_cast<std::uint32_t>(rows),
                    duration, clock);
    switch (order) {
        case 0:
            for (int y = 0; y < height; y += 64)
                for (int x = 0; x < width; x += 64) stepper.Step(x, y, 64, 64);
            break;
        case 1:
            for (int k = 0; 64 * k < width; ++k) {
                // Tiles sit flush with the right edge, so the cut one ends up on the left. For
                // width 150 they start at 86, 22 and -42, and clipping leaves 22 columns of the
                // last.
                const int x = width - 64 - 64 * k;
                for (int y = 0; y < height; y += 64) stepper.Step(x, y, 64, 64);
            }
            break;
        case 2:
            for (int x = 0; x < width; x += 64)
                for (int y = 0; y < height; y += 64) stepper.Step(x, y, 64, 64);
            break;
        case 3:
            for (int j = 0; j < rows; ++j) {
                // The same from the bottom edge: for height 100 the rows start at 36 and -28, and
                // the second is clipped to 36 pixels.
                const int y = height - 64 - 64 * j;
                for (int x = 0; x < width; x += 64) stepper.Step(x, y, 64, 64);
            }
            break;
        default: break;
    }
}

// Each round makes two steps, one for each half, so the Stepper gets twice the number of rounds.
// The half is rounded up so that an odd middle line is not lost.
void SplitPattern(BlitTarget& dst, const Surface& src, int width, int height, int variant, std::uint32_t duration,
                  TickClock& clock) {
    if (NothingToDo(width, height)) return;
    const bool rows = variant == 2 || variant == 3;
    const int length = rows ? height : width;
    const int half = (length + 1) / 2;
    const int n = (half + 7) / 8;
    if (n < 1) return;
    Stepper stepper(dst, src, width, height, 2u * static_cast<std::uint32_t>(n), duration, clock);
    for (int i = 0; i < n; ++i) {
        switch (variant) {
            case 0:
                // The right part can be shorter than the rounded-up half. For width 17 the half is
                // 9, and round 1 has 17 - 9 - 8 = 0 columns left, so this step only waits.
                stepper.Step(half + 8 * i, 0, std::min(8, width - half - 8 * i), height);
                // The last band is moved to start at 0 rather than cut: for width 803 the half is
                // 402, and round 50 gives -6, so columns 0 to 7 are copied, partly again.
                stepper.Step(std::max(half - 8 - 8 * i, 0), 0, 8, height);
                break;
            case 1:
                // The two sides close in on the middle and may overlap there. For width 800 the
                // last pair starts at 400 and 392.
                stepper.Step(width - 8 - 8 * i, 0, 8, height);
                stepper.Step(8 * i, 0, 8, height);
                break;
            case 2:
                stepper.Step(0, half + 8 * i, width, std::min(8, height - half - 8 * i));
                stepper.Step(0, std::max(half - 8 - 8 * i, 0), width, 8);
                break;
            case 3:
                stepper.Step(0, 8 * i, width, std::min(8, height - 8 * i));
                stepper.Step(0, height - 8 - 8 * i, width, 8);
                break;
            default: return;
        }
    }
}

void WipePattern(BlitTarget& dst, const Surface& src, int width, int height, int variant, std::uint32_t duration,
                 TickClock& clock) {
    if (NothingToDo(width, height)) return;
    const bool rowBands = variant == 0 || variant == 3;
    // Must agree with the number of turns the loops below make, as the duration is divided by it.
    const int bands = rowBands ? (height + 7) / 8 : (width + 7) / 8;
    Stepper stepper(dst, src, width, height, static_cast<std::uint32_t>(bands), duration, clock);
    switch (variant) {
        case 0:
            for (int y = 0; y < height; y += 8) stepper.Step(0, y, width, std::min(8, height - y));
            break;
        case 1:
            for (int e = width; e > 0;) {
                e -= 8;
                stepper.Step(std::max(e, 0), 0, 8, height);
            }
            break;
        case 2:
            for (int x = 0; x < width; x += 8) stepper.Step(x, 0, std::min(8, width - x), height);
            break;
        case 3:
            // Counts down from the bottom edge and moves the last band to 0, where it overlaps the
            // one before: height 20 gives tops 12, 4 and 0, three bands.
            for (int e = height; e > 0;) {
                e -= 8;
                stepper.Step(0, std::max(e, 0), width, 8);
            }
            break;
        default: break;
    }
}

// Ring j lies 8 * j columns and j * cy rows inside the area, so rings keep roughly its
// proportions. For 800 x 600 cy is 6 and there are 50 rings.
void BoxPattern(BlitTarget& dst, const Surface& src, int width, int height, bool fromCentre, std::uint32_t duration,
                TickClock& clock) {
    if (NothingToDo(width, height)) return;
    // Ring thickness: 8 across, 8 * height / width (rounded up) down.
    const int cy = static_cast<int>((static_cast<std::int64_t>(width) + 8LL * height - 1) / width);
    // The half width is rounded up. Rounded down, a 16k + 1 wide area gets
    // rings whose side bands leave the centre column out; the top and bottom
    // bands cover it only where the rings also reach the middle rows, which
    // they do not on areas tall for their width (1 x N, 17 x 40: pixels were
    // never copied). Even widths get (width / 2 + 7) / 8 rings either way.
    const int rings = ((width + 1) / 2 + 7) / 8;
    Stepper stepper(dst, src, width, height, static_cast<std::uint32_t>(rings), duration, clock);
    auto ring = [&](int j) {
        // Height left between the ring's top and bottom bands. It reaches 0 or less in inner
        // rings, such as 600 - 2 * 50 * 6 = 0 for ring 49 of 800 x 600, and the side steps then
        // only wait.
        const int side = height - 2 * (j + 1) * cy;
        stepper.Step(8 * j, j * cy, width - 16 * j, cy);
        stepper.Step(8 * j, height - (j + 1) * cy, width - 16 * j, cy);
        stepper.Step(8 * j, (j + 1) * cy, 8, side);
        // On narrow areas this starts left of 0 and is clipped: width 1 gives x = -7, of which
        // column 0 remains.
        stepper.Step(width - 8 - 8 * j, (j + 1) * cy, 8, side);
    };
    if (fromCentre) {
        for (int j = rings - 1; j >= 0; --j) ring(j);
    } else {
        for (int j = 0; j < rings; ++j) ring(j);
    }
}

void RandomTilesPattern(BlitTarget& dst, const Surface& src, int width, int height, std::uint32_t duration,
                        TickClock& clock) {
    if (NothingToDo(width, height)) return;
    const int columns = (width + 31) / 32;
    const int total = columns * ((height + 31) / 32);
    std::vector<int> tiles(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) tiles[static_cast<std::size_t>(i)] = i;
    // Replaces the state of the shared generator, so later draws anywhere in the program follow on
    // from this tick value. It has to come before the first draw below.
    SeedRandom(clock.Ticks());
    Stepper stepper(dst, src, width, height, static_cast<std::uint32_t>(total), duration, clock);
    while (!tiles.empty()) {
        // Picks among the tiles still left and removes the pick, so each tile is copied exactly
        // once. With four tiles a draw of 38 takes entry 38 mod 4 = 2.
        const std::size_t k = static_cast<std::size_t>(NextRandom()) % tiles.size();
        const int e = tiles[k];
        tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(k));
        // Tiles are numbered row by row, so the remainder gives the column and the quotient the
        // row.
        stepper.Step(32 * (e % columns), 32 * (e / columns), 32, 32);
    }
}

// Each range is shifted down to the variant number of its own function: 8 becomes split variant 2.
// Numbers below 0 or above 16 do nothing. A new pattern needs a branch here and a higher
// kRevealPatternCount.
void RunRevealPattern(int pattern, BlitTarget& dst, const Surface& src, int width, int height, std::uint32_t duration,
                      TickClock& clock) {
    if (pattern < 0) return;
    if (pattern <= 1) {
        BlindsPattern(dst, src, width, height, pattern, duration, clock);
    } else if (pattern <= 5) {
        TilesPattern(dst, src, width, height, pattern - 2, duration, clock);
    } else if (pattern <= 9) {
        SplitPattern(dst, src, width, height, pattern - 6, duration, clock);
    } else if (pattern <= 13) {
        WipePattern(dst, src, width, height, pattern - 10, duration, clock);
    } else if (pattern <= 15) {
        BoxPattern(dst, src, width, height, pattern == 14, duration, clock);
    } else if (pattern == 16) {
        RandomTilesPattern(dst, src, width, height, duration, clock);
    }
}

// Both quotients round up and the larger wins: 3841 x 2160 gives 3 across and 2 down, so 3. The 1
// keeps an empty area from yielding 0, by which the caller would divide.
int RevealStepScale(int width, int height) {
    const int across = (width + kRevealReferenceWidth - 1) / kRevealReferenceWidth;
    const int down = (height + kRevealReferenceHeight - 1) / kRevealReferenceHeight;
    return std::max({1, across, down});
}

namespace {

// Blits each rectangle of the reduced area as the k times larger rectangle
// of the real one, clipped to it.
class ScaledTarget final : public BlitTarget {
public:
    ScaledTarget(BlitTarget& inner, int scale, int width, int height)
        : m_inner(inner), m_scale(scale), m_area{0, 0, width, height} {}
    // The source position is ignored because patterns copy to the same coordinates they read from,
    // so the enlarged rectangle serves for both sides.
    void Blit(int dx, int dy, int w, int h, const Surface& src, int, int) override {
        const int k = m_scale;
        // The reduced area was rounded up, so its last pieces can reach past the real edge: 961
        // columns at scale 2 end at 1922 and are cut to 1921.
        const Rect r = IntersectRects(Rect{k * dx, k * dy, k * (dx + w), k * (dy + h)}, m_area);
        if (!r.IsEmpty()) m_inner.Blit(r.left, r.top, r.Width(), r.Height(), src, r.left, r.top);
    }

private:
    BlitTarget& m_inner;
    int m_scale;
    Rect m_area;
};

}  // namespace

void RunScaledRevealPattern(int pattern, BlitTarget& dst, const Surface& src, int width, int height,
                            std::uint32_t duration, TickClock& clock) {
    const int k = RevealStepScale(width, height);
    if (k == 1) return RunRevealPattern(pattern, dst, src, width, height, duration, clock);
    ScaledTarget scaled(dst, k, width, height);
    // Rounding up keeps the last pixels: 3841 columns at scale 3 need 1281, since 1280 would cover
    // only 3840. The source stays full size, as ScaledTarget turns the positions back into real
    // ones.
    RunRevealPattern(pattern, scaled, src, (width + k - 1) / k, (height + k - 1) / k, duration, clock);
}

int RevealFrame(BlitTarget& dst, const Surface& src, int width, int height, std::uint32_t duration, TickClock& clock) {
    // Drawn before the pattern runs, so a reseed by the random tiles affects only later choices.
    // With seed 0 the draw is 38, and 38 mod 17 = 4 selects tiles in order 2.
    const int pattern = NextRandom() % kRevealPatternCount;
    RunScaledRevealPattern(pattern, dst, src, width, height, duration, clock);
    return pattern;
}

}  // namespace puzzle

// Test doubles for the reveal seams: a tick counter that moves on by one at
// every reading and a target that records what was copied.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "Reveal.h"

namespace puzzle::testing {

class StepClock : public TickClock {
public:
    explicit StepClock(std::uint32_t start = 0) : m_now(start) {}
    std::uint32_t Ticks() override {
        // A stalled wait shows up as a failure, not a hung test.
        if (++m_reads > 100'000'000) throw std::runtime_error("clock read too often");
        return m_now++;
    }
    void Advance(std::uint32_t ms) { m_now += ms; }
    std::uint64_t Reads() const { return m_reads; }
    std::uint32_t Now() const { return m_now; }

private:
    std::uint32_t m_now;
    std::uint64_t m_reads = 0;
};

class RecordingTarget : public BlitTarget {
public:
    // costPerCopy: ticks a copy takes on the given clock.
    explicit RecordingTarget(StepClock* clock = nullptr, std::uint32_t costPerCopy = 0)
        : m_clock(clock), m_cost(costPerCopy) {}
    void Blit(int dx, int dy, int w, int h, const Surface&, int sx, int sy) override {
        if (sx != dx || sy != dy) m_moved = true;
        copies.push_back(Rect{dx, dy, dx + w, dy + h});
        if (m_clock) m_clock->Advance(m_cost);
    }
    bool SourceMoved() const { return m_moved; }
    std::vector<Rect> copies;

private:
    StepClock* m_clock;
    std::uint32_t m_cost;
    bool m_moved = false;
};

}  // namespace puzzle::testing

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "BlockingWait.h"
#include "EndSignal.h"
#include "RevealFakes.h"
#include "Surface.h"

namespace puzzle {
namespace {

using testing::RecordingTarget;
using testing::StepClock;

// Sleeps by moving the clock on; input arriving at a given tick wakes it at
// that tick, and the next look at the input then ends the show.
class FakeWaiter : public InputWaiter {
public:
    explicit FakeWaiter(StepClock& clock, std::optional<std::uint32_t> inputAt = std::nullopt)
        : m_clock(clock), m_inputAt(inputAt) {}
    void Block(std::uint32_t ms) override {
        blocks.push_back(ms);
        const std::uint32_t now = m_clock.Now();
        if (m_inputAt && *m_inputAt >= now && *m_inputAt - now < ms) {
            m_clock.Advance(*m_inputAt - now);
        } else {
            m_clock.Advance(ms);
        }
    }
    void CheckInput() override {
        ++checks;
        if (m_inputAt && m_clock.Now() >= *m_inputAt) throw EndSignal{};
    }
    std::vector<std::uint32_t> blocks;
    int checks = 0;

private:
    StepClock& m_clock;
    std::optional<std::uint32_t> m_inputAt;
};

// Records the tick of every copy as well.
class TimedTarget : public BlitTarget {
public:
    explicit TimedTarget(StepClock& clock) : m_clock(clock) {}
    void Blit(int dx, int dy, int w, int h, const Surface&, int, int) override {
        copies.push_back(Rect{dx, dy, dx + w, dy + h});
        times.push_back(m_clock.Now());
    }
    std::vector<Rect> copies;
    std::vector<std::uint32_t> times;

private:
    StepClock& m_clock;
};

TEST(BlockPast, SleepsUntilTheCounterHasMovedOnByMoreThanTheTimeGiven) {
    for (std::uint32_t ms : {1u, 15u, 1000u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(ms);
        StepClock clock(0xFFFFFF00u);  // wraps during the longer waits
        FakeWaiter waiter(clock);
        const std::uint32_t start = clock.Now();
        BlockPast(clock, ms, waiter);
        EXPECT_GT(clock.Now() - start, ms);
        // Sleeping, not spinning: a few readings, one sleep, one look at the input.
        EXPECT_LE(clock.Reads(), 4u);
        EXPECT_EQ(waiter.blocks.size(), 1u);
        EXPECT_EQ(waiter.checks, 1);
    }
}

// A counter that only moves in whole ticks of 16 ms, like the system's
// default tick: the sleeps end before it moves, the wait does not.
class CoarseClock : public TickClock {
public:
    std::uint32_t Ticks() override { return now / 16 * 16; }
    std::uint32_t now = 5;
};

class CoarseWaiter : public InputWaiter {
public:
    explicit CoarseWaiter(CoarseClock& clock) : m_clock(clock) {}
    void Block(std::uint32_t ms) override {
        m_clock.now += ms;
        ++blocks;
    }
    void CheckInput() override {}
    int blocks = 0;

private:
    CoarseClock& m_clock;
};

TEST(BlockPast, OnACoarseCounterWaitsForTheCounterNotForTheSleeps) {
    CoarseClock clock;
    CoarseWaiter waiter(clock);
    const std::uint32_t start = clock.Ticks();
    BlockPast(clock, 1, waiter);
    EXPECT_GT(clock.Ticks() - start, 1u);
    EXPECT_GT(waiter.blocks, 1);
    EXPECT_LT(waiter.blocks, 16);
}

TEST(BlockPast, InputEndsTheWaitWhenItArrives) {
    StepClock clock(100);
    FakeWaiter waiter(clock, 350);
    EXPECT_THROW(BlockPast(clock, 1000, waiter), EndSignal);
    EXPECT_EQ(clock.Now(), 350u);
}

constexpr int kWidth = 800;
constexpr int kHeight = 600;

TEST(BlockingReveal, EveryPatternCopiesTheSameStepsInTheSameOrderAsTheSpinningOne) {
    Surface none;
    for (int pattern = 0; pattern < kRevealPatternCount; ++pattern) {
        SCOPED_TRACE(pattern);
        RecordingTarget spun;
        StepClock spinning(7);
        RunRevealPattern(pattern, spun, none, kWidth, kHeight, 0, spinning);

        StepClock ticks(7);
        FakeWaiter waiter(ticks);
        BlockingTickClock blocking(ticks, waiter);
        RecordingTarget slept;
        RunRevealPattern(pattern, slept, none, kWidth, kHeight, 0, blocking);
        EXPECT_EQ(slept.copies, spun.copies);
        // A sleep after every step (some steps copy nothing and still wait).
        EXPECT_GE(waiter.blocks.size(), spun.copies.size());
    }
}

TEST(BlockingReveal, EveryStepStillLastsAtLeastItsShare) {
    Surface none;
    for (std::uint32_t duration : {0u, 2000u}) {
        for (int pattern : {0, 5, 9, 13, 15, 16}) {
            SCOPED_TRACE(::testing::Message() << "pattern " << pattern << " duration " << duration);
            StepClock ticks;
            FakeWaiter waiter(ticks);
            BlockingTickClock blocking(ticks, waiter);
            TimedTarget target(ticks);
            RunRevealPattern(pattern, target, none, kWidth, kHeight, duration, blocking);
            ASSERT_GT(target.times.size(), 1u);
            const std::uint32_t steps = static_cast<std::uint32_t>(target.times.size());
            const std::uint32_t share = duration == 0 ? 1 : (duration + steps - 1) / steps;
            for (std::size_t i = 1; i < target.times.size(); ++i) {
                ASSERT_GE(target.times[i] - target.times[i - 1], share) << "step " << i;
            }
        }
    }
}

TEST(BlockingReveal, InputDuringAPatternEndsItWithinOneStep) {
    Surface none;
    for (int pattern = 0; pattern < kRevealPatternCount; ++pattern) {
        SCOPED_TRACE(pattern);
        const std::uint32_t inputAt = 1000 + 37;  // in the middle of some step's wait
        StepClock ticks(1000);
        FakeWaiter waiter(ticks, inputAt);
        BlockingTickClock blocking(ticks, waiter);
        TimedTarget target(ticks);
        EXPECT_THROW(RunRevealPattern(pattern, target, none, kWidth, kHeight, 2000, blocking), EndSignal);
        // Input that comes during a copy is seen in that step's wait: at
        // most the step under way copies after it.
        const auto late =
            std::count_if(target.times.begin(), target.times.end(), [&](std::uint32_t t) { return t > inputAt; });
        EXPECT_LE(late, 1);
    }
}

}  // namespace
}  // namespace puzzle

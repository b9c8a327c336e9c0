// The show cycle without its holds, natively through the same driver,
// composer, reveal and engine code as the saver: a 1920 x 1080 window, a
// 1600 x 1000 picture, a 37-piece cut, speed 8.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Compose.h"
#include "DocumentPieces.h"
#include "EngineHost.h"
#include "FixedAdvanceText.h"
#include "Puzzle.h"
#include "Random.h"
#include "RevealFakes.h"
#include "SyntheticPicture.h"
#include "ShowSequence.h"

using namespace puzzle;

namespace {

constexpr int kW = 1920, kH = 1080;

// A queue that is always empty, so polling it never finds input that could end the show.
class NoQueue : public IMessageSource {
public:
    bool Next(QueuedMessage&) override { return false; }
    void Dispatch(const QueuedMessage&) override {}
};

// Returns at once, so the holds made through the sleeper add nothing to the measured time.
class NoSleep : public ISleeper {
public:
    void SleepMs(int) override {}
};

// Screen, frame and engine host in memory; counts animation steps.
class BenchHost : public IShowCycleHost, public EngineHost {
public:
    // Members are initialized in the order they are declared, not the order listed here. The
    // screen target needs m_screen, and the composer is handed the pieces, tile, text and clock,
    // so those must stay declared before it.
    BenchHost(CPuzzle& puzzle, InputPoll& poll)
        : m_puzzle(puzzle),
          m_poll(poll),
          m_pieces(puzzle),
          m_tile(117, 117),
          m_screen(kW, kH),
          m_screenTarget(m_screen.View()),
          m_composer(puzzle, m_pieces, m_tile.View(), m_text, m_clock) {
        m_tile.View().Fill(m_tile.View().LogicalBounds(), Rgb(200, 200, 200));
        // The puzzle calls back into this object from now on, so the host has to be alive during
        // every Cut and Assemble.
        puzzle.SetHost(this);
    }

    // IShowCycleHost
    void KillShowTimer() override {}
    // Uses the fixed seed in place of a clock, which gives repeated cycles the same random draws.
    void SeedRandomFromClock() override { SeedRandom(m_seed); }
    Point BeginDrawing() override { return Point{kW, kH}; }
    void TileBackground() override { m_composer.TileBackground(m_screenTarget, Rect{0, 0, kW, kH}); }
    void CreateFrame(int w, int h) override { m_frame.Resize(w, h); }
    void SelectFrame() override {}
    void Cut() override { m_puzzle.Cut(); }
    void ComposeFrame() override {
        SurfaceTarget t(m_frame.View());
        // Draws into the off-screen frame, whereas RedrawDirtyArea sends the same composition to
        // the screen target.
        m_composer.ComposeDirtyArea(t, Rect{0, 0, kW, kH});
    }
    // The namespace is needed: inside the class, plain RevealFrame names this member, which takes
    // no arguments.
    void RevealFrame() override { puzzle::RevealFrame(m_screenTarget, m_frame.View(), kW, kH, 0, m_clock); }
    void DeselectFrame() override {}
    void Assemble() override { m_puzzle.Assemble(); }
    void ShowWholePicture() override { m_composer.ShowWholePicture(m_screenTarget, kW, kH); }
    bool HasCustomMessage() override { return m_puzzle.HasCustomMessage(); }
    void ShowMessageText() override { m_composer.ShowMessageText(m_screenTarget, kW, kH); }
    bool WindowExists() override { return true; }
    void SetShowTimer() override {}
    void EndDrawing() override {}
    void DestroyMainWindow() override {}

    // EngineHost
    int ClientWidth() override { return kW; }
    int ClientHeight() override { return kH; }
    int Speed() override { return 8; }
    void PumpInput() override {
        // A step is counted as one call of PumpInput, so the reported figures rest on the engine
        // pumping once per step.
        ++steps;
        m_poll.PumpInput();
    }
    void RedrawDirtyArea() override { m_composer.ComposeDirtyArea(m_screenTarget, Rect{0, 0, kW, kH}); }
    void StartRefineTimer() override {}
    void KillRefineTimer() override {}

    // Read by SeedRandomFromClock alone; BM_AnimationStep seeds the generator itself and leaves
    // this at 0.
    std::uint32_t m_seed = 0;
    std::int64_t steps = 0;

private:
    // Held by reference, as is the poll: both benchmarks declare the two before the host, so they
    // outlive it.
    CPuzzle& m_puzzle;
    InputPoll& m_poll;
    DocumentPieces m_pieces;
    OwnedSurface m_tile;
    OwnedSurface m_screen;
    SurfaceTarget m_screenTarget;
    testing::FixedAdvanceText m_text;
    testing::StepClock m_clock;
    FrameComposer m_composer;
    OwnedSurface m_frame;
};

void LoadPicture(CPuzzle& puzzle) {
    puzzle::testing::LoadSyntheticPicture(puzzle, 1600, 1000);
    puzzle.m_strMessage = "Hello from the bench";
    puzzle.m_strFontFace = "Arial";
}

// A seed whose cut draws 37 pieces (the first draw decides the count).
std::uint32_t SeedFor37() {
    for (std::uint32_t s = 1;; ++s) {
        SeedRandom(s);
        // The remainder runs from 0 to 29, so the count runs from 8 to 37 and only a remainder of
        // 29 ends the search. The test uses up one draw, so callers must seed again before
        // cutting.
        if (NextRandom() % 30 + 8 == 37) return s;
    }
}

// Times Assemble alone; the cut and the first composition happen while the timer is paused.
void BM_AnimationStep(benchmark::State& state) {
    CPuzzle puzzle;
    LoadPicture(puzzle);
    NoQueue queue;
    InputPoll poll(queue, false);
    BenchHost host(puzzle, poll);
    const std::uint32_t seed = SeedFor37();
    std::int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Seeding anew each time gives every iteration the same cut, so the iterations measure
        // equal work.
        SeedRandom(seed);
        puzzle.Cut();
        host.ComposeFrame();
        // Cleared after the preparation, so that only steps made by Assemble are added up.
        host.steps = 0;
        state.ResumeTiming();
        puzzle.Assemble();
        steps += host.steps;
    }
    state.counters["pieces"] = static_cast<double>(puzzle.m_nPieces);
    state.counters["steps_per_assembly"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    // The rate is steps per second, and the inversion turns it into seconds per step: 500 steps in
    // 2 s give 0.004 s.
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationStep)->Unit(benchmark::kMillisecond)->Iterations(5);

// Times whole cycles as ShowSequence drives them, preparation included, in contrast to
// BM_AnimationStep.
void BM_WholeCycleWithoutHolds(benchmark::State& state) {
    CPuzzle puzzle;
    LoadPicture(puzzle);
    NoQueue queue;
    NoSleep sleeper;
    InputPoll poll(queue, false);
    EndRequests requests;
    BenchHost host(puzzle, poll);
    // Has to be set before the first cycle, since the seed is handed to the generator from within
    // the host.
    host.m_seed = SeedFor37();
    ShowSequence sequence(host, sleeper, poll, requests);
    for (auto _ : state) sequence.RunShowCycle(kShowTimerId);
    state.counters["pieces"] = static_cast<double>(puzzle.m_nPieces);
}
BENCHMARK(BM_WholeCycleWithoutHolds)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

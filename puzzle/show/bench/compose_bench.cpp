// One animation step of the assembly at 1920 x 1080 with 37 pieces: the
// moving piece's old and new boxes repainted through the back buffer.
#include <benchmark/benchmark.h>

#include "Compose.h"
#include "DocumentPieces.h"
#include "EngineHost.h"
#include "FixedAdvanceText.h"
#include "PieceGroup.h"
#include "Puzzle.h"
#include "Random.h"
#include "RevealFakes.h"
#include "SyntheticPicture.h"

namespace puzzle {
namespace {

// Gives the document a fixed client size and speed. The empty RedrawDirtyArea means a redraw the
// document asks for paints nothing, so the composing that is timed is what the benchmarks call
// themselves.
class BenchHost : public EngineHost {
public:
    int ClientWidth() override { return 1920; }
    int ClientHeight() override { return 1080; }
    int Speed() override { return 8; }
    void PumpInput() override {}
    void RedrawDirtyArea() override {}
    void StartRefineTimer() override {}
    void KillRefineTimer() override {}
};

// Declaration order matters: pieces, composer and window take references to, or views of, members
// declared above them, which must be constructed first.
struct Scene {
    BenchHost host;
    CPuzzle doc;
    DocumentPieces pieces{doc};
    OwnedSurface tile{117, 117};
    testing::FixedAdvanceText text;
    testing::StepClock clock;
    FrameComposer composer{doc, pieces, tile.View(), text, clock};
    OwnedSurface screen{1920, 1080};
    SurfaceTarget window{screen.View()};

    Scene() {
        tile.View().Fill(tile.View().Bounds(), Rgb(190, 190, 190));
        testing::LoadSyntheticPicture(doc, 1600, 1200);
        doc.SetHost(&host);
        // Seeded before cutting and scattering, so random choices drawn from this generator repeat
        // in each Scene.
        SeedRandom(1234);
        doc.m_nPieces = 37;
        doc.BuildPieces();
        doc.ScatterPieces();
        // Reaches far beyond the window on all sides, so the first composition covers the whole
        // client area.
        doc.m_rcDirty = Rect{-10000, -10000, 10000, 10000};
        composer.ComposeDirtyArea(window, Rect{0, 0, 1920, 1080});  // first frame, quality-1 bitmaps built
    }
};

void BM_ComposeOneMoveStep(benchmark::State& state) {
    Scene scene;
    CPieceGroup& moving = *scene.doc.m_groups.front();
    // Flipped after each move, so the group swings between two places instead of drifting out of
    // the window.
    int direction = 1;
    double area = 0;
    for (auto _ : state) {
        // A move step of about 25 display pixels each way, as at speed 8.
        moving.MoveBy(Point{direction * 25 * 64, direction * 12 * 64});
        direction = -direction;
        // Read before composing, which empties the rectangle; the counter therefore reports the
        // area of the last step.
        area = static_cast<double>(scene.doc.m_rcDirty.Width()) * scene.doc.m_rcDirty.Height();
        scene.composer.ComposeDirtyArea(scene.window, Rect{0, 0, 1920, 1080});
        benchmark::ClobberMemory();
    }
    state.counters["pieces"] = static_cast<double>(scene.doc.m_groups.size());
    state.counters["dirty_px"] = area;
}
BENCHMARK(BM_ComposeOneMoveStep)->Unit(benchmark::kMicrosecond);

void BM_ComposeWholeWindow(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // Set again in each iteration because the previous composition emptied it.
        scene.doc.m_rcDirty = Rect{-10000, -10000, 10000, 10000};
        scene.composer.ComposeDirtyArea(scene.window, Rect{0, 0, 1920, 1080});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeWholeWindow)->Unit(benchmark::kMicrosecond);

// No frame is lent to the call, so each iteration also pays for making a 1920 x 1080 surface.
void BM_ShowWholePicture(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.composer.ShowWholePicture(scene.window, 1920, 1080));
    }
}
BENCHMARK(BM_ShowWholePicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace puzzle

BENCHMARK_MAIN();

// Speed of the jigsaw engine at full-screen size: a 1600 x 1200 picture in a
// 1920 x 1080 window with 37 pieces. The benchmarks with a screen argument
// also run on a 3840 x 2160 screen with a picture made for it (argument 1).
#include <benchmark/benchmark.h>

#include "../tests/EngineTestSupport.h"
#include "Random.h"

namespace puzzle {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Screen {
    int width, height, pictureWidth, pictureHeight;
};
constexpr Screen kScreens[] = {{kWidth, kHeight, 1600, 1200}, {3840, 2160, 3840, 2160}};

// A host that composes like the show: background into the dirty rectangle,
// the pieces clipped to it, then the rectangle is clean again.
struct ComposingHost : testing::FakeHost {
    CPuzzle* document = nullptr;
    OwnedSurface backBuffer;
    void RedrawDirtyArea() override {
        ++redraws;
        const Size d = document->GetDisplaySize();
        Rect dirty = document->m_rcDirty;
        dirty.Offset(-(d.cx - width) / 2, -(d.cy - height) / 2);
        dirty = IntersectRects(dirty, Rect{0, 0, width, height});
        if (!dirty.IsEmpty()) {
            backBuffer.View().Fill(dirty, Rgb(200, 200, 200));
            document->DrawPieces(backBuffer.View(), width, height, dirty);
        }
        document->m_rcDirty.SetEmpty();
    }
};

struct Scene {
    ComposingHost host;
    CPuzzle doc;
    explicit Scene(const Screen& screen = kScreens[0]) {
        host.width = screen.width;
        host.height = screen.height;
        host.backBuffer.Resize(screen.width, screen.height);
        host.document = &doc;
        doc.SetHost(&host);
        testing::LoadSyntheticPicture(doc, screen.pictureWidth, screen.pictureHeight);
    }
    void Cut(std::uint32_t seed) {
        doc.DeletePieces();
        SeedRandom(seed);
        doc.m_nPieces = 37;
        doc.BuildPieces();
        doc.ScatterPieces();
    }
};

void BM_CutWithFullQualityBitmaps(benchmark::State& state) {
    Scene scene(kScreens[state.range(0)]);
    std::uint32_t seed = 1;
    for (auto _ : state) {
        scene.Cut(seed++);
        for (auto& group : scene.doc.m_groups) group->FirstPiece().BuildBitmap();
    }
    state.counters["pieces"] = static_cast<double>(scene.doc.m_groups.size());
}
BENCHMARK(BM_CutWithFullQualityBitmaps)->ArgName("screen")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawAllPieces(benchmark::State& state) {
    Scene scene;
    scene.Cut(5);
    OwnedSurface frame(kWidth, kHeight);
    scene.doc.DrawPieces(frame.View(), kWidth, kHeight);  // bitmaps made once
    for (auto _ : state) {
        scene.doc.DrawPieces(frame.View(), kWidth, kHeight);
        benchmark::DoNotOptimize(frame.View().Row(0));
    }
}
BENCHMARK(BM_DrawAllPieces)->Unit(benchmark::kMillisecond);

void BM_Level4RebuildOfATurningPiece(benchmark::State& state) {
    Scene scene;
    scene.Cut(5);
    CPiece& piece = scene.doc.m_groups.front()->FirstPiece();
    piece.m_nQuality = 4;
    for (auto _ : state) {
        piece.RotateBy(22);
        piece.m_pPieceBits.clear();  // force the rebuild even when the size fits
        piece.BuildBitmap();
    }
}
BENCHMARK(BM_Level4RebuildOfATurningPiece)->Unit(benchmark::kMicrosecond);

void BM_FullQualityRebuildOfOnePiece(benchmark::State& state) {
    Scene scene;
    scene.Cut(5);
    CPiece& piece = scene.doc.m_groups.front()->FirstPiece();
    for (auto _ : state) {
        piece.m_pPieceBits.clear();
        piece.BuildBitmap();
    }
}
BENCHMARK(BM_FullQualityRebuildOfOnePiece)->Unit(benchmark::kMicrosecond);

// One animation step as the show runs it: move, then compose the dirty area.
void BM_MoveStepWithCompose(benchmark::State& state) {
    Scene scene;
    scene.Cut(5);
    OwnedSurface frame(kWidth, kHeight);
    scene.doc.DrawPieces(frame.View(), kWidth, kHeight);
    CPieceGroup& group = *scene.doc.m_groups.front();
    int dir = 1;
    int n = 0;
    for (auto _ : state) {
        group.MoveBy(Point{dir * 400, dir * 200});
        group.Redraw();
        if (++n % 32 == 0) dir = -dir;
    }
}
BENCHMARK(BM_MoveStepWithCompose)->Unit(benchmark::kMicrosecond);

void BM_TurnStepWithCompose(benchmark::State& state) {
    Scene scene;
    scene.Cut(5);
    CPieceGroup& group = *scene.doc.m_groups.front();
    for (auto _ : state) group.RotateStep(22);
}
BENCHMARK(BM_TurnStepWithCompose)->Unit(benchmark::kMicrosecond);

// A whole cycle's engine work without the holds: cut, first full frame,
// assembly of every piece at speed 8.
void BM_WholeCutAndAssembly(benchmark::State& state) {
    Scene scene(kScreens[state.range(0)]);
    std::uint32_t seed = 1;
    int steps = 0;
    for (auto _ : state) {
        scene.host.redraws = 0;
        scene.Cut(seed++);
        scene.host.RedrawDirtyArea();
        scene.doc.Assemble();
        steps = scene.host.redraws;
    }
    state.counters["redraws"] = steps;
}
BENCHMARK(BM_WholeCutAndAssembly)->ArgName("screen")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace puzzle

BENCHMARK_MAIN();

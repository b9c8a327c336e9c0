// Pan and Zoom's own processor time a frame at 3840 x 2160, the renderer
// left out: the timeline plans a slide whenever it takes one and describes
// each frame, 60 frames a second of show time, through fades, fitted
// pictures over their fill and two portraits side by side.
#include <benchmark/benchmark.h>

#include <random>

#include "PanZoomTimeline.h"

namespace vistello {
namespace {

class MtRandom : public RandomSource {
public:
    int Next(int n) override { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(generator_); }

private:
    std::mt19937 generator_{1};
};

void BM_PanZoomFrame(benchmark::State& state) {
    MtRandom random;
    TPanZoomTimeline timeline({3840, 2160}, 4);
    const std::vector<TPictureSize> pictures = {{5999, 4000}, {4000, 5999}, {3000, 4000}, {12000, 3000}};
    std::size_t next = 0;
    double t = 0;
    double opacity = 0;
    for (auto _ : state) {
        if (timeline.WantsSlide(t)) {
            const std::vector<TPictureSize> slide = {pictures[next % pictures.size()],
                                                     pictures[(next + 1) % pictures.size()]};
            next += SharesMonitor(slide[0], slide[1], timeline.Monitor()) ? 2 : 1;
            timeline.Add(slide, random, t);
        }
        const TPanZoomFrame frame = timeline.FrameAt(t);
        for (const TPanZoomDraw& draw : frame.Draws) opacity += draw.Opacity;
        benchmark::DoNotOptimize(opacity);
        t += 1.0 / 60;
    }
}
BENCHMARK(BM_PanZoomFrame);

}  // namespace
}  // namespace vistello
BENCHMARK_MAIN();

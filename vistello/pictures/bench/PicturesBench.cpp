// The platform-free costs of the picture step: ordering a large list and
// scaling decoded pictures to 640 x 480.
#include <benchmark/benchmark.h>

#include <random>

#include "PictureList.h"
#include "PictureResample.h"

namespace vistello {
namespace {

// The fixed seed gives the same names in every run, so timings compare like with like. The names
// spread over seven folders, which makes many paths share a long prefix before they differ.
TPictureList MakeList(int count) {
    std::mt19937 generator(1);
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
    TPictureList list;
    for (int i = 0; i < count; ++i) {
        std::string name = "C:\\Pictures\\Holiday " + std::to_string(i % 7) + "\\";
        // The - 1 keeps the string's terminating zero out of the names.
        for (int k = 0; k < 10; ++k) name += letters[generator() % (sizeof letters - 1)];
        list.push_back(name + ".jpg");
    }
    return list;
}

void BM_OrderPictureList(benchmark::State& state) {
    const TPictureList original = MakeList(static_cast<int>(state.range(0)));
    const auto order = static_cast<TSortOrder>(state.range(1));
    std::mt19937 generator(2);
    // The distribution includes both ends, so this yields 0 to n - 1.
    const auto random = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
    for (auto _ : state) {
        // A fresh copy for each iteration, or the ascending case would sort a sorted list from the
        // second one on. The copy is part of the measured time.
        TPictureList list = original;
        OrderPictureList(list, order, random);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_OrderPictureList)->Args({10000, soAscending})->Args({10000, soRandom})->Unit(benchmark::kMillisecond);

void BM_ResampleTo640x480(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // Rows are packed without padding, matching the stride of w * 3 below; the larger case takes
    // 4608 * 3456 * 3 = 47,775,744 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
    std::mt19937 generator(3);
    for (auto& p : pixels) p = static_cast<std::uint8_t>(generator());
    for (auto _ : state) {
        TPictureBitmap bitmap = ResamplePicture(pixels.data(), w, h, w * 3, 3, 640, 480);
        benchmark::DoNotOptimize(bitmap.Pixels.data());
    }
}
// Both sources are 4:3 like the target, shrunk 3.6 and 7.2 times.
BENCHMARK(BM_ResampleTo640x480)->Args({2304, 1728})->Args({4608, 3456})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vistello
BENCHMARK_MAIN();

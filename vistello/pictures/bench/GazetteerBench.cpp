// The nearest-town search over the built-in table: the first call builds the
// index (its time is the first benchmark), later calls only search.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Gazetteer.h"

namespace vistello {
namespace {

void BM_NearestTown(benchmark::State& state) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> lat(-60, 70), lon(-180, 180);
    std::vector<savers::TGeoPosition> queries;
    for (int i = 0; i < 1024; ++i) queries.push_back({lat(random), lon(random)});
    (void)NearestTown(queries[0]);  // the index, built once
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(NearestTown(queries[i++ % queries.size()]));
}
BENCHMARK(BM_NearestTown)->Unit(benchmark::kMicrosecond);

void BM_BuildTownIndex(benchmark::State& state) {
    std::vector<savers::TGeoPosition> places;
    for (std::size_t i = 0; i < TownCount(); ++i) places.push_back(TownAt(i).Position);
    for (auto _ : state) benchmark::DoNotOptimize(TNearestPlaces(places));
}
BENCHMARK(BM_BuildTownIndex)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vistello

BENCHMARK_MAIN();

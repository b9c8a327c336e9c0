// Loading and saving the settings file: a typical file, and a hand-made one
// with 10,000 directory keys and a line of 100,000 characters.
#include <benchmark/benchmark.h>

#include <string>

#include "unitSettings.h"

namespace {

// Twenty directories, of which numbers 0, 4, 8, 12 and 16 are unchecked, so both values occur in
// the text.
std::string Typical() {
    vistello::TSettings s;
    for (int i = 0; i < 20; ++i) s.AddDirectory({"C:\\Pictures\\Album " + std::to_string(i) + "\\", i % 4 != 0});
    return vistello::SaveSettingsToText(s);
}

// Built by hand because a saved record could not hold this many directories: the list stops at
// MaxDirectories.
std::string Huge() {
    std::string text = "[Options]\r\nFont Face=" + std::string(100000, 'F') + "\r\n[Directories]\r\n";
    for (int i = 0; i < 10000; ++i) text += "C:\\D" + std::to_string(i) + "\\=1\r\n";
    return text;
}

void BM_LoadTypical(benchmark::State& state) {
    const std::string text = Typical();
    for (auto _ : state) {
        // A fresh record per pass keeps one load from building on the last; its construction is
        // part of the time.
        vistello::TSettings s;
        vistello::LoadSettingsFromText(s, text);
        // Keeps the compiler from dropping a load whose result is not used.
        benchmark::DoNotOptimize(s);
    }
    // Bytes of text over all passes, from which the library reports a rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadTypical);

void BM_LoadTenThousandKeys(benchmark::State& state) {
    const std::string text = Huge();
    for (auto _ : state) {
        vistello::TSettings s;
        vistello::LoadSettingsFromText(s, text);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadTenThousandKeys)->Unit(benchmark::kMillisecond);

void BM_SaveFullList(benchmark::State& state) {
    vistello::TSettings s;
    // Filled to the limit outside the timed loop, so just the saving is measured.
    for (int i = 0; i < vistello::MaxDirectories; ++i)
        s.AddDirectory({"C:\\Pictures\\" + std::to_string(i) + "\\", true});
    for (auto _ : state) benchmark::DoNotOptimize(vistello::SaveSettingsToText(s));
}
BENCHMARK(BM_SaveFullList);

}  // namespace

BENCHMARK_MAIN();

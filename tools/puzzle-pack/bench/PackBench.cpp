// Making a puzzle from a huge camera photo: a 12000 x 9000 JPEG (4:2:0,
// quality 92, photo content tiled from a real picture) read into
// 1920 x 1080, alone and with the whole saver build. Peak RSS is reported
// as a counter.
//   pack_bench [benchmark options]
//   pack_bench --write-jpeg FILE WIDTHxHEIGHT   only writes such a JPEG (for scripts)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "jpeg/LibjpegErrors.h"
#include "PackPlatform.h"

using namespace puzzlepack;

namespace {

// A picture to tile: a real photo when one is installed, else a pattern.
RgbImage Motif() {
    try {
        return ReadPicture("/usr/share/backgrounds/mate/nature/Wood.jpg");
    } catch (const PackError&) {
        RgbImage img;
        img.width = 512;
        img.height = 512;
        img.pixels.resize(512 * 512 * 3);
        for (int i = 0; i < 512 * 512; ++i) {
            img.pixels[3 * i] = static_cast<std::uint8_t>(i * 7);
            img.pixels[3 * i + 1] = static_cast<std::uint8_t>((i / 512) ^ (i % 512));
            img.pixels[3 * i + 2] = static_cast<std::uint8_t>(i / 1024);
        }
        return img;
    }
}

// Encodes row by row, mirroring the motif, so even 200 megapixels never
// need the whole picture in memory.
Bytes MakePhotoJpeg(int width, int height) {
    const RgbImage motif = Motif();
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    auto mirror = [](int v, int n) {
        const int m = v % (2 * n);
        return m < n ? m : 2 * n - 1 - m;
    };
    while (cinfo.next_scanline < cinfo.image_height) {
        const int sy = mirror(static_cast<int>(cinfo.next_scanline), motif.height);
        for (int x = 0; x < width; ++x) {
            const int sx = mirror(x, motif.width);
            std::memcpy(&row[3 * static_cast<std::size_t>(x)],
                        &motif.pixels[(static_cast<std::size_t>(sy) * motif.width + sx) * 3], 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

const Bytes& HugePhoto() {
    static const Bytes file = MakePhotoJpeg(12000, 9000);
    return file;
}

void ReportPeakRss(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Read12000x9000Into1920x1080(benchmark::State& state) {
    const Bytes& file = HugePhoto();
    for (auto _ : state) {
        RgbImage image = DecodePicture(file, 1920, 1080);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    ReportPeakRss(state);
}
BENCHMARK(BM_Read12000x9000Into1920x1080)->Unit(benchmark::kMillisecond);

void BM_BuildSaverFrom12000x9000(benchmark::State& state) {
    const Bytes& file = HugePhoto();
    const Bytes bare = {'M', 'Z', 0, 0};
    for (auto _ : state) {
        PuzzleContent content;
        content.picture = DecodePicture(file, 1920, 1080);
        content.message = "Happy birthday";
        Bytes saver = BuildPuzzleSaver(bare, content);
        benchmark::DoNotOptimize(saver.data());
    }
    ReportPeakRss(state);
}
BENCHMARK(BM_BuildSaverFrom12000x9000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-jpeg") == 0) {
        int w = 0, h = 0;
        if (std::sscanf(argv[3], "%dx%d", &w, &h) != 2 || w < 1 || h < 1) return 2;
        const Bytes file = MakePhotoJpeg(w, h);
        WriteFileAtomically(argv[2], file);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

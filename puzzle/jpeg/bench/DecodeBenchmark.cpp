// Decodes the same photographs with this decoder, with the system's libjpeg
// (fast integer IDCT, no fancy upsampling) and with stb_image, and prints
// megapixels per second for each and this decoder's ratios.
//
//   puzzle_jpeg_benchmark [--photos DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <csetjmp>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "JpegDecoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Read once, on the first call of photos(); a later change has no effect. main therefore handles
// --photos before it touches the list.
std::string g_photoDir = "/usr/share/backgrounds/mate/nature";
const char* const kPhotos[] = {"Aqua.jpg", "LadyBird.jpg", "Garden.jpg", "Storm.jpg", "Wood.jpg"};

struct Photo {
    std::string name;
    Bytes data;
    double megapixels = 0;
};

// Loads the files on the first call and keeps them for the process, so disk time stays out of the
// measurements. A file that cannot be opened is left out, so the list may be empty; a stream the
// decoder rejects throws Ostrel::Error from here.
const std::vector<Photo>& photos() {
    static const std::vector<Photo> all = [] {
        std::vector<Photo> list;
        for (const char* name : kPhotos) {
            std::ifstream in(g_photoDir + "/" + name, std::ios::binary);
            if (!in) continue;
            Photo p{name, Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), 0};
            Ostrel::MemoryByteSource source(p.data.data(), p.data.size());
            auto decoder = Ostrel::createJpegDecoder(source);
            // Creating the decoder parses the headers only, so the size is known without decoding
            // a row. The true width and height count, not the padded width.
            p.megapixels = decoder->width() * static_cast<double>(decoder->height()) / 1e6;
            list.push_back(std::move(p));
        }
        return list;
    }();
    return all;
}

// The loop over nextRow() does the real work, because creation stops at the scan. One byte of each
// row goes into the sum, which gives the caller a result to keep alive.
std::uint32_t decodeOurs(const Bytes& data) {
    Ostrel::MemoryByteSource source(data.data(), data.size());
    auto decoder = Ostrel::createJpegDecoder(source);
    std::uint32_t sum = 0;
    for (unsigned y = 0; y < decoder->height(); ++y) sum += decoder->nextRow()[0];
    return sum;
}

struct JpegErrorExit {
    // Must stay the first member: the error handler gets a pointer to the manager and casts it to
    // the whole struct to reach jump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

std::uint32_t decodeLibjpeg(const Bytes& data) {
    jpeg_decompress_struct info;
    JpegErrorExit error;
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's own error_exit ends the process, and a replacement must not return to the library,
    // hence the jump back to setjmp.
    error.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrorExit*>(c->err)->jump, 1); };
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        throw std::runtime_error("libjpeg failed");
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // These settings belong between the two calls: jpeg_read_header fills in defaults that would
    // overwrite them, and jpeg_start_decompress fixes them.
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * info.output_components);
    std::uint32_t sum = 0;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        sum += row[0];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return sum;
}

// Decodes the whole picture in one call. The final 3 asks for three channels whatever the stream
// holds, and the pixel buffer belongs to the caller until stbi_image_free.
std::uint32_t decodeStb(const Bytes& data) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &n, 3);
    if (pixels == nullptr) throw std::runtime_error("stb_image failed");
    const std::uint32_t sum = pixels[0];
    stbi_image_free(pixels);
    return sum;
}

template <std::uint32_t (*Decode)(const Bytes&)>
void decodeAll(benchmark::State& state) {
    // One iteration decodes the whole list, so the rate is total megapixels times iterations over
    // the measured time. With 40 MP in the list, 10 iterations in 2 seconds give 200 MP/s.
    const auto& list = photos();
    if (list.empty()) {
        state.SkipWithError("no photographs found");
        return;
    }
    double megapixels = 0;
    for (const Photo& p : list) megapixels += p.megapixels;
    for (auto _ : state) {
        for (const Photo& p : list) benchmark::DoNotOptimize(Decode(p.data));
    }
    state.counters["MP/s"] =
        benchmark::Counter(megapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The three names are also the keys under which RatioReporter looks up the rates; a renamed
// benchmark would show as 0.0 in the summary.
BENCHMARK(decodeAll<decodeOurs>)->Name("ours")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(decodeAll<decodeLibjpeg>)->Name("libjpeg_ifast")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(decodeAll<decodeStb>)->Name("stb_image")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the usual table, then this decoder's speed relative to the others.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("MP/s");
            // A run that was skipped with an error never set the counter and is passed over.
            if (it == run.counters.end()) continue;
            // A plain run, or the median when repetitions are asked for.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                rates_[run.run_name.function_name] = it->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // operator[] yields 0 for a benchmark that was filtered out or failed. The checks below
        // then leave out a ratio that would divide by zero. Rates of 90 for ours and 60 for
        // stb_image print 1.50.
        const double ours = rates_["ours"];
        std::printf("\nmegapixels per second: ours %.1f, libjpeg (IFAST, SIMD) %.1f, stb_image %.1f\n", ours,
                    rates_["libjpeg_ifast"], rates_["stb_image"]);
        if (rates_["stb_image"] > 0) std::printf("ours / stb_image = %.2f (goal >= 1.5)\n", ours / rates_["stb_image"]);
        if (rates_["libjpeg_ifast"] > 0)
            std::printf("ours / libjpeg   = %.2f (goal >= 0.5)\n", ours / rates_["libjpeg_ifast"]);
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        // Takes --photos and its value out of the arguments before the benchmark library parses
        // them. Without a value after it, the option stays in the list like any other argument.
        if (std::string(argv[i]) == "--photos" && i + 1 < argc) {
            g_photoDir = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    for (const Photo& p : photos())
        std::printf("%-14s %.2f MP, %zu bytes\n", p.name.c_str(), p.megapixels, p.data.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

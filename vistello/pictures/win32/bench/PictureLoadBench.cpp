// Times the slideshow's picture step on Windows (or under Wine): from "next
// picture" to a bitmap sized for 640 x 480, for each picture file given, and
// listing plus ordering a large directory.
//
//   picture_load_bench.exe PICTURE... [--list DIRECTORY\] [--metadata PICTURE] [--panzoom WxH PICTURE]
//
// --metadata: the caption's facts of a photo (its metadata read, the date
// formatted, the nearest town found) and its star rating, per picture.
// --panzoom: a Pan and Zoom picture prepared for a monitor of that size.
//
// Run by run-picture-bench.sh, which makes the pictures and the directory.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <wincodec.h>

#include "FindFileLister.h"
#include "PictureBlur.h"
#include "PictureList.h"
#include "WicMetadataReader.h"
#include "WicPictureLoader.h"
#include "win32/Com.h"
#include "win32/Files.h"
#include "win32/Handles.h"

using namespace vistello;

namespace {

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Stats {
    double min, median, max;
};

Stats Summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

void TimePicture(const std::string& path, int runs) {
    TWicPictureLoader loader;
    const TPictureSizing sizing{640, 480, false};
    TPictureShow show({path}, sizing, csNone);
    show.LoadNextPicture(loader);  // warm-up: codec DLLs loaded, file in the cache
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        const TLoadStep step = show.LoadNextPicture(loader);
        times.push_back(NowMs() - start);
        if (!step.Loaded) {
            std::printf("%s: load failed\n", path.c_str());
            return;
        }
    }
    TLoadedPicture picture;
    loader.Load(path, TPictureReader::Picture, sizing, picture);
    const Stats s = Summarise(times);
    std::printf("%-40s %5dx%-5d decoded at %5dx%-5d shown %dx%d: min %.1f ms, median %.1f ms, max %.1f ms (%d runs)\n",
                path.c_str(), picture.Natural.Width, picture.Natural.Height, loader.LastDecodeSize().Width,
                loader.LastDecodeSize().Height, show.Size().Width, show.Size().Height, s.min, s.median, s.max, runs);
}

// A Pan and Zoom picture for a monitor of the given size, as the worker
// prepares it: decoded and sized for the monitor, then its blurred fill.
void TimePanZoom(const std::string& monitor, const std::string& path, int runs) {
    TPictureSize size{};
    if (std::sscanf(monitor.c_str(), "%dx%d", &size.Width, &size.Height) != 2) return;
    TWicPictureLoader loader;
    const TPictureSizing sizing = TPictureSizing::ForPanZoom(size);
    TLoadedPicture picture;
    loader.Load(path, TPictureReader::Picture, sizing, picture);  // warm-up
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        TLoadedPicture loaded;
        if (!loader.Load(path, TPictureReader::Picture, sizing, loaded)) {
            std::printf("%s: load failed\n", path.c_str());
            return;
        }
        const TPictureBitmap fill = BlurredFill(loaded.Bitmap);
        times.push_back(NowMs() - start);
        picture = std::move(loaded);
    }
    const Stats s = Summarise(times);
    std::printf("%-40s %5dx%-5d prepared for %s at %dx%d: min %.1f ms, median %.1f ms, max %.1f ms (%d runs)\n",
                path.c_str(), picture.Natural.Width, picture.Natural.Height, monitor.c_str(), picture.Bitmap.Width,
                picture.Bitmap.Height, s.min, s.median, s.max, runs);
}

// The decoder alone: the whole frame copied out in its own pixel format.
void TimeDecodeOnly(const std::string& path, int runs) {
    const savers::ComScope com(COINIT_APARTMENTTHREADED);
    savers::ComRef<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.PutVoid())))
        return;
    const std::wstring wide(path.begin(), path.end());
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        const double start = NowMs();
        savers::ComRef<IWICBitmapDecoder> decoder;
        savers::ComRef<IWICBitmapFrameDecode> frame;
        UINT w = 0, h = 0;
        if (SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, decoder.Put())) &&
            SUCCEEDED(decoder->GetFrame(0, frame.Put())) && SUCCEEDED(frame->GetSize(&w, &h))) {
            const UINT stride = (w * 3 + 3) & ~3u;
            std::vector<BYTE> buffer(static_cast<std::size_t>(stride) * h);
            frame->CopyPixels(nullptr, stride, static_cast<UINT>(buffer.size()), buffer.data());
        }
        if (i > 0) times.push_back(NowMs() - start);
    }
    const Stats s = Summarise(times);
    std::printf("%-40s decode only: min %.1f ms, median %.1f ms\n", path.c_str(), s.min, s.median);
}

void TimeListing(const std::string& directory, int runs) {
    TFindFileLister lister;
    TSettings settings;
    settings.AddDirectory({directory, true});
    std::mt19937 generator(GetTickCount());
    const auto random = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
    for (TSortOrder order : {soAscending, soDescending, soRandom}) {
        std::vector<double> times;
        std::size_t count = 0;
        for (int i = 0; i < runs; ++i) {
            const double start = NowMs();
            TPictureList list = BuildPictureList(settings, lister, TPictureListOptions{});
            OrderPictureList(list, order, random);
            times.push_back(NowMs() - start);
            count = list.size();
        }
        const Stats s = Summarise(times);
        std::printf("list and order %zu pictures (order %d): min %.1f ms, median %.1f ms, max %.1f ms (%d runs)\n",
                    count, static_cast<int>(order), s.min, s.median, s.max, runs);
    }
}

void TimeMetadata(const std::string& path, int runs) {
    const std::wstring wide = savers::LongPath(path);
    const TCaptionNeeds needs{true, true, true};
    TCaptionFacts facts;
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        const double start = NowMs();
        savers::TPictureMetadata metadata;
        // As the loader reads them: through the file it opened once.
        const savers::KernelHandle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ReadJpegFileMetadata(file.Get(), metadata);
        facts = CaptionFactsFrom(needs, metadata, FileWrittenDate(file.Get()), UserLongDate);
        if (i > 0) times.push_back(NowMs() - start);  // the first builds the towns' index
    }
    const Stats s = Summarise(times);
    std::printf("%-40s caption facts \"%s\" / \"%s\": min %.3f ms, median %.3f ms\n", path.c_str(), facts.Date.c_str(),
                facts.Place.c_str(), s.min, s.median);
    TPictureRatingReader reader;
    times.clear();
    int stars = 0;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        stars = reader.Stars(path);
        times.push_back(NowMs() - start);
    }
    const Stats r = Summarise(times);
    std::printf("%-40s rating %d stars: min %.3f ms, median %.3f ms\n", path.c_str(), stars, r.min, r.median);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--list") == 0 && i + 1 < argc) {
            TimeListing(argv[++i], runs);
        } else if (std::strcmp(argv[i], "--metadata") == 0 && i + 1 < argc) {
            TimeMetadata(argv[++i], runs);
        } else if (std::strcmp(argv[i], "--panzoom") == 0 && i + 2 < argc) {
            TimePanZoom(argv[i + 1], argv[i + 2], runs);
            i += 2;
        } else if (std::strcmp(argv[i], "--decode-only") == 0 && i + 1 < argc) {
            TimeDecodeOnly(argv[++i], runs);
        } else {
            TimePicture(argv[i], runs);
        }
    }
    return 0;
}

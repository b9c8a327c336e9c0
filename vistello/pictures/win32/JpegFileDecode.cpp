#include "JpegFileDecode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "PictureResample.h"
#include "jpeg/LibjpegErrors.h"

namespace vistello {

namespace {

// The largest buffer of decoded rows handed to the resampler at once.
constexpr std::size_t kBandBytes = 1u << 20;

// Everything that changes after setjmp lives here, on the heap, so nothing
// is lost on the long jump back.
struct JpegFileJob {
    std::FILE* file = nullptr;
    TPictureSize stored, target, decoded;
    std::unique_ptr<TPictureResampler> resampler;
    std::vector<std::uint8_t> band;
    TPictureBitmap bitmap;
    savers::JpegErrorManager err;
    jpeg_decompress_struct cinfo;
};

bool RunJpegFileJob(JpegFileJob* job) {
    job->cinfo.err = savers::UseJpegErrorManager(job->err);
    jpeg_create_decompress(&job->cinfo);
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    jpeg_stdio_src(&job->cinfo, job->file);
    jpeg_read_header(&job->cinfo, TRUE);
    const TPictureSize header{static_cast<int>(job->cinfo.image_width), static_cast<int>(job->cinfo.image_height)};
    const J_COLOR_SPACE space = job->cinfo.jpeg_color_space;
    if (header.Width != job->stored.Width || header.Height != job->stored.Height || space == JCS_CMYK ||
        space == JCS_YCCK) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    job->cinfo.scale_num = static_cast<unsigned>(CoveringEighths(job->stored, job->target));
    job->cinfo.scale_denom = 8;
    job->cinfo.out_color_space = JCS_EXT_BGR;  // the resampler's order, grey included
    jpeg_calc_output_dimensions(&job->cinfo);
    const int w = static_cast<int>(job->cinfo.output_width);
    const int h = static_cast<int>(job->cinfo.output_height);
    job->decoded = {w, h};
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(kBandBytes / stride, 1, static_cast<std::size_t>(h)));
    try {
        job->band.resize(stride * static_cast<std::size_t>(bandRows));
        job->resampler = std::make_unique<TPictureResampler>(w, h, job->target.Width, job->target.Height);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    jpeg_start_decompress(&job->cinfo);
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        const int first = static_cast<int>(job->cinfo.output_scanline);
        const int rows = std::min(bandRows, h - first);
        int read = 0;
        while (read < rows) {
            JSAMPROW row = &job->band[static_cast<std::size_t>(read) * stride];
            read += static_cast<int>(jpeg_read_scanlines(&job->cinfo, &row, 1));
        }
        job->resampler->AddRows(job->band.data(), static_cast<int>(stride), rows, 3);
    }
    jpeg_finish_decompress(&job->cinfo);
    jpeg_destroy_decompress(&job->cinfo);
    // libjpeg goes on over damaged or missing data with a warning and grey
    // rows; such a file fails as it does in the imaging component.
    if (job->err.warnings > 0) return false;
    job->bitmap = job->resampler->Finish();
    return true;
}

}  // namespace

int CoveringEighths(TPictureSize stored, TPictureSize target) {
    const auto covers = [](int side, int eighths, int wanted) {
        return (static_cast<long long>(side) * eighths + 7) / 8 >= wanted;
    };
    for (int eighths = 1; eighths < 8; ++eighths)
        if (covers(stored.Width, eighths, target.Width) && covers(stored.Height, eighths, target.Height))
            return eighths;
    return 8;
}

bool DecodeJpegFile(const std::wstring& path, TPictureSize stored, TPictureSize target, TPictureBitmap& bitmap,
                    TPictureSize& decoded) {
    if (target.Width <= 0 || target.Height <= 0) return false;
    try {
        auto job = std::make_unique<JpegFileJob>();
        job->file = _wfopen(path.c_str(), L"rb");
        if (!job->file) return false;
        job->stored = stored;
        job->target = target;
        const bool done = RunJpegFileJob(job.get());
        std::fclose(job->file);
        if (!done) return false;
        bitmap = std::move(job->bitmap);
        decoded = job->decoded;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace vistello

// JPEG pictures through libjpeg-turbo on both platforms: at the smallest
// eighth that still covers the fitted size, so a huge photo costs little
// time and memory, and both tools read the same pixels.
#include <cstring>
#include <memory>

#include "jpeg/LibjpegErrors.h"
#include "jpeg/ScaleEighths.h"
#include "PackPlatform.h"

namespace puzzlepack {

namespace {

// State of one decode, shared by DecodeJpeg, which fills in the limits, and RunJpegRead, which
// fills in the results. It lives on the heap, out of reach of the long jump.
struct JpegReadJob {
    const Bytes* file = nullptr;
    int orientation = 1;
    int maxWidth = kAnySize;
    int maxHeight = kAnySize;
    Size target;  // upright, after fitting
    RgbImage image;
    // Tells the caller that the size limit stopped the decode, in which case libjpeg left no
    // message.
    bool tooLarge = false;
    bool cmyk = false;
    std::vector<std::uint8_t> row;
    savers::JpegErrorManager err;
    jpeg_decompress_struct cinfo;
};

// Everything that changes after setjmp lives in *job, so nothing is lost on
// the long jump back. Returns false with job->err.message set on failure.
bool RunJpegRead(JpegReadJob* job) {
    job->cinfo.err = savers::UseJpegErrorManager(job->err);
    jpeg_create_decompress(&job->cinfo);
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    // The decoder reads straight from these bytes, so the file must outlive the job.
    jpeg_mem_src(&job->cinfo, job->file->data(), static_cast<unsigned long>(job->file->size()));
    jpeg_read_header(&job->cinfo, TRUE);

    // Decode at the smallest eighth that still covers the fitted size.
    const int storedW = static_cast<int>(job->cinfo.image_width);
    const int storedH = static_cast<int>(job->cinfo.image_height);
    const bool swap = OrientationSwapsSides(job->orientation);
    // The limits apply to the upright picture. A stored 4000 x 3000 picture whose orientation
    // swaps the sides is fitted as 3000 x 4000; within 1000 x 1000 that gives 750 x 1000.
    job->target = swap ? FitSize(storedH, storedW, job->maxWidth, job->maxHeight)
                       : FitSize(storedW, storedH, job->maxWidth, job->maxHeight);
    // Turned back to the stored direction, since libjpeg scales before any rotation: 750 x 1000
    // becomes 1000 x 750, which 2/8 of 4000 x 3000 covers.
    const Size storedTarget = swap ? Size{job->target.height, job->target.width} : job->target;
    job->cinfo.scale_num =
        static_cast<unsigned>(savers::CoveringEighths(storedW, storedH, storedTarget.width, storedTarget.height));
    job->cinfo.scale_denom = 8;
    // libjpeg cannot turn four-ink files into RGB, so they are decoded as CMYK and converted row
    // by row below.
    job->cmyk = job->cinfo.jpeg_color_space == JCS_CMYK || job->cinfo.jpeg_color_space == JCS_YCCK;
    job->cinfo.out_color_space = job->cmyk ? JCS_CMYK : JCS_RGB;
    // Works out the scaled size without starting to decode, so the limit is tested before the
    // pixel memory is allocated.
    jpeg_calc_output_dimensions(&job->cinfo);
    // Widened to 64 bits before multiplying, so large sides cannot wrap round and slip under the
    // limit.
    const std::uint64_t pixels = static_cast<std::uint64_t>(job->cinfo.output_width) * job->cinfo.output_height;
    if (pixels > kMaxInputPixels) {
        job->tooLarge = true;
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }

    jpeg_start_decompress(&job->cinfo);
    const int w = static_cast<int>(job->cinfo.output_width);
    const int h = static_cast<int>(job->cinfo.output_height);
    job->image.width = w;
    job->image.height = h;
    job->image.pixels.assign(static_cast<std::size_t>(w) * h * 3, 0);
    // Holds one decoded row: 4 bytes a pixel for CMYK, 3 for RGB. The wider CMYK row would not fit
    // in the image's own row.
    job->row.assign(static_cast<std::size_t>(w) * job->cinfo.output_components, 0);
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = static_cast<int>(job->cinfo.output_scanline);
        JSAMPROW rows[1] = {job->row.data()};
        jpeg_read_scanlines(&job->cinfo, rows, 1);
        std::uint8_t* out = &job->image.pixels[static_cast<std::size_t>(y) * w * 3];
        if (job->cmyk) {
            // Adobe's files store the inks inverted: each byte is 255 - ink.
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &job->row[static_cast<std::size_t>(x) * 4];
                // With inverted inks, colour times black over 255 is the light left: 200 and 128
                // give 25600 / 255 = 100, and a black byte of 0 gives 0.
                for (int c = 0; c < 3; ++c) out[3 * x + c] = static_cast<std::uint8_t>(p[c] * p[3] / 255);
            }
        } else {
            // An RGB row already has the image's layout, 3 bytes a pixel without padding.
            std::memcpy(out, job->row.data(), job->row.size());
        }
    }
    jpeg_finish_decompress(&job->cinfo);
    jpeg_destroy_decompress(&job->cinfo);
    return true;
}

}  // namespace

// The start-of-image marker and the first byte of the next marker; the length test keeps short
// files from being read past their end.
bool IsJpeg(const Bytes& file) { return file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF; }

// Decodes at a reduced scale, turns the result upright, then resamples it to the exact fitted
// size, because eighths seldom hit that size.
RgbImage DecodeJpeg(const Bytes& file, int maxWidth, int maxHeight) {
    auto job = std::make_unique<JpegReadJob>();
    job->file = &file;
    // Needed before decoding, since it decides which side each limit applies to.
    job->orientation = JpegExifOrientation(file);
    job->maxWidth = maxWidth;
    job->maxHeight = maxHeight;
    if (!RunJpegRead(job.get())) {
        if (job->tooLarge) throw PackError("picture is too large to read");
        throw PackError(std::string("cannot read the JPEG picture: ") + job->err.message);
    }
    RgbImage upright = Orient(std::move(job->image), job->orientation);
    // target is already in upright terms, so the resize has to come after Orient.
    return ResizeTo(upright, job->target.width, job->target.height);
}

// Reads the header only and returns the full stored size, with the sides exchanged when the
// orientation calls for it.
Size JpegDimensions(const Bytes& file) {
    struct HeaderJob {
        savers::JpegErrorManager err;
        jpeg_decompress_struct cinfo;
    };
    // Set once before setjmp and not changed afterwards, so the pointer still holds its value
    // after the long jump.
    auto job = std::make_unique<HeaderJob>();
    job->cinfo.err = savers::UseJpegErrorManager(job->err);
    jpeg_create_decompress(&job->cinfo);
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(&job->cinfo);
        // The message is in the job, not in the decoder, so it outlasts the destroy call above.
        throw PackError(std::string("cannot read the JPEG picture: ") + job->err.message);
    }
    jpeg_mem_src(&job->cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&job->cinfo, TRUE);
    // Copied out before the decoder that holds the header fields is destroyed.
    const Size stored{static_cast<int>(job->cinfo.image_width), static_cast<int>(job->cinfo.image_height)};
    jpeg_destroy_decompress(&job->cinfo);
    return OrientationSwapsSides(JpegExifOrientation(file)) ? Size{stored.height, stored.width} : stored;
}

}  // namespace puzzlepack

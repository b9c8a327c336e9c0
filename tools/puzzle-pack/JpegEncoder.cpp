/*
 * Compresses an RGB picture in memory into a JPEG stream with its rows in reverse order.
 * EncodeBottomUpJpeg sets up a job on the heap, RunJpegWrite drives libjpeg with it, and the
 * result is copied out before the library's buffer is released. A libjpeg error jumps back into
 * RunJpegWrite, which returns false, and the caller turns the stored message into a PackError.
 */
#include <cstdlib>
#include <memory>

#include "jpeg/LibjpegErrors.h"
#include "PackPlatform.h"

namespace puzzlepack {

namespace {

struct JpegWriteJob {
    // Borrowed from the caller, who keeps it alive for the whole call.
    const RgbImage* image = nullptr;
    int quality = 90;
    // Null with size 0 makes jpeg_mem_dest allocate the buffer itself and enlarge it as needed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    savers::JpegErrorManager err;
    jpeg_compress_struct cinfo;
};

// Everything that changes after setjmp lives in *job, so nothing is lost on
// the long jump back.
bool RunJpegWrite(JpegWriteJob* job) {
    job->cinfo.err = savers::UseJpegErrorManager(job->err);
    jpeg_create_compress(&job->cinfo);
    if (setjmp(job->err.jump)) {
        jpeg_destroy_compress(&job->cinfo);
        return false;
    }
    jpeg_mem_dest(&job->cinfo, &job->buffer, &job->size);
    job->cinfo.image_width = static_cast<JDIMENSION>(job->image->width);
    job->cinfo.image_height = static_cast<JDIMENSION>(job->image->height);
    job->cinfo.input_components = 3;
    job->cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and overwrites the settings below, so those must follow
    // it.
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, job->quality, TRUE);
    job->cinfo.dct_method = JDCT_ISLOW;
    // Builds Huffman tables for this picture instead of using the standard ones: a smaller file
    // for an extra pass.
    job->cinfo.optimize_coding = TRUE;
    job->cinfo.restart_interval = 0;
    for (int c = 0; c < 3; ++c) {
        // The defaults halve the colour resolution in both directions; factors of 1 keep it full,
        // so coloured edges stay sharp.
        job->cinfo.comp_info[c].h_samp_factor = 1;
        job->cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&job->cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(job->image->width) * 3;
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        // Bottom row first.
        const std::size_t y = job->image->height - 1 - job->cinfo.next_scanline;
        // libjpeg's row type is not const, but the compressor only reads the pixels. With a height
        // of 4 the rows go out as 3, 2, 1, 0.
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(&job->image->pixels[y * stride])};
        jpeg_write_scanlines(&job->cinfo, rows, 1);
    }
    jpeg_finish_compress(&job->cinfo);
    jpeg_destroy_compress(&job->cinfo);
    return true;
}

}  // namespace

Bytes EncodeBottomUpJpeg(const RgbImage& image, int quality) {
    auto job = std::make_unique<JpegWriteJob>();
    job->image = &image;
    job->quality = quality;
    const bool ok = RunJpegWrite(job.get());
    Bytes out;
    if (ok) out.assign(job->buffer, job->buffer + job->size);
    // The library allocated this with malloc, so it goes back through free.
    std::free(job->buffer);
    if (!ok) throw PackError(std::string("cannot encode the picture: ") + job->err.message);
    return out;
}

}  // namespace puzzlepack

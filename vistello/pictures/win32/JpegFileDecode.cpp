/*
 * Decodes a JPEG in bands: libjpeg pulls compressed blocks from the handle through the source
 * callbacks and writes scaled rows into a band buffer, and each band goes to the resampler, which
 * gives the finished bitmap at the end. One heap-allocated job holds the state of a run, since
 * libjpeg reports fatal errors by a long jump back into RunJpegFileJob. The entry function turns
 * such failures into false and hands over the bitmap only on success.
 */
#include "JpegFileDecode.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "PictureResample.h"
#include "jpeg/LibjpegErrors.h"
#include "jpeg/ScaleEighths.h"
#include "win32/Files.h"

#include <jerror.h>

namespace vistello {

namespace {

// The largest buffer of decoded rows handed to the resampler at once.
constexpr std::size_t kBandBytes = 1u << 20;

// libjpeg's input from the open file, read in blocks from its start.
struct FileSource {
    // Must stay the first member: the callbacks get only cinfo->src, a pointer to this field, and
    // cast it to the whole FileSource.
    jpeg_source_mgr pub;
    HANDLE file;
    std::uint64_t offset;
    JOCTET buffer[64 * 1024];
};

void InitSource(j_decompress_ptr) {}

// Called when the buffer is used up, so overwriting it loses nothing. It leaves at least one byte
// there and returns TRUE each time, so libjpeg never suspends to wait for data.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<FileSource*>(cinfo->src);
    std::size_t got = savers::ReadFileAt(source->file, source->offset, source->buffer, sizeof source->buffer);
    source->offset += got;
    if (got == 0) {
        // Cut off: an end marker, as libjpeg's own file source gives, and a
        // warning that makes the decode fail.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = got;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    auto* source = reinterpret_cast<FileSource*>(cinfo->src);
    if (count <= 0) return;
    const auto skip = static_cast<std::size_t>(count);
    if (skip <= source->pub.bytes_in_buffer) {
        source->pub.next_input_byte += skip;
        source->pub.bytes_in_buffer -= skip;
        return;
    }
    // The offset already lies past the buffered bytes, so only the rest of the skip is added: with
    // 1000 bytes left and 5000 to skip, it moves on by 4000 and the next block starts there.
    source->offset += skip - source->pub.bytes_in_buffer;
    source->pub.bytes_in_buffer = 0;
    FillInputBuffer(cinfo);
}

void TermSource(j_decompress_ptr) {}

void UseFileSource(jpeg_decompress_struct& cinfo, FileSource& source, HANDLE file) {
    source.pub.init_source = InitSource;
    source.pub.fill_input_buffer = FillInputBuffer;
    source.pub.skip_input_data = SkipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermSource;
    source.pub.next_input_byte = nullptr;
    source.pub.bytes_in_buffer = 0;
    source.file = file;
    source.offset = 0;
    cinfo.src = &source.pub;
}

// Everything that changes after setjmp lives here, on the heap, so nothing
// is lost on the long jump back.
struct JpegFileJob {
    HANDLE file = nullptr;
    FileSource source;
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
    // A fatal libjpeg error from here on comes back as a second, non-zero return of setjmp;
    // destroying the decompressor then frees what libjpeg allocated.
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    UseFileSource(job->cinfo, job->source, job->file);
    jpeg_read_header(&job->cinfo, TRUE);
    const TPictureSize header{static_cast<int>(job->cinfo.image_width), static_cast<int>(job->cinfo.image_height)};
    const J_COLOR_SPACE space = job->cinfo.jpeg_color_space;
    // The scale below is worked out from the stored size, so it holds only if libjpeg reads the
    // same size from the header.
    if (header.Width != job->stored.Width || header.Height != job->stored.Height || space == JCS_CMYK ||
        space == JCS_YCCK) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    job->cinfo.scale_num = static_cast<unsigned>(
        savers::CoveringEighths(job->stored.Width, job->stored.Height, job->target.Width, job->target.Height));
    job->cinfo.scale_denom = 8;
    job->cinfo.out_color_space = JCS_EXT_BGR;  // the resampler's order, grey included
    jpeg_calc_output_dimensions(&job->cinfo);
    const int w = static_cast<int>(job->cinfo.output_width);
    const int h = static_cast<int>(job->cinfo.output_height);
    job->decoded = {w, h};
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    // As many whole rows as fit in kBandBytes, but at least one, however wide, and no more than
    // the picture has. A decoded width of 1500 gives a stride of 4500 bytes and so bands of 233
    // rows.
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(kBandBytes / stride, 1, static_cast<std::size_t>(h)));
    // Caught here and not left to DecodeJpegFile, because cinfo has no destructor and libjpeg's
    // memory would stay allocated.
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
    // Finishing reads on to the end marker and can itself raise a warning, so the warnings are
    // counted only after it.
    jpeg_finish_decompress(&job->cinfo);
    jpeg_destroy_decompress(&job->cinfo);
    // libjpeg goes on over damaged or missing data with a warning and grey
    // rows; such a file fails as it does in the imaging component.
    if (job->err.warnings > 0) return false;
    job->bitmap = job->resampler->Finish();
    return true;
}

}  // namespace

bool DecodeJpegFile(HANDLE file, TPictureSize stored, TPictureSize target, TPictureBitmap& bitmap,
                    TPictureSize& decoded) {
    if (target.Width <= 0 || target.Height <= 0) return false;
    try {
        auto job = std::make_unique<JpegFileJob>();
        job->file = file;
        job->stored = stored;
        job->target = target;
        if (!RunJpegFileJob(job.get())) return false;
        bitmap = std::move(job->bitmap);
        decoded = job->decoded;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace vistello

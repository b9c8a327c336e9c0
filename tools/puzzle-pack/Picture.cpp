/*
 * Turns picture files into packed 8-bit RGB, shrinks them by area averaging, and writes them out
 * as bottom-up JPEG or 24-bit BMP data. DecodePicture picks a decoder from the leading bytes: JPEG
 * goes through libjpeg and is then turned upright by its EXIF orientation, the rest goes through
 * stb_image and is blended onto white. Both libjpeg paths keep their state in a heap-allocated
 * job, because a library error jumps back to the setjmp in RunJpegRead or RunJpegWrite. The Run
 * functions report failure as false, and their callers turn that into a PackError once libjpeg is
 * off the stack.
 */
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "PackCore.h"

namespace puzzlepack {

namespace {

// ---- libjpeg plumbing: errors leave through longjmp to the caller's frame.

struct JpegErrorManager {
    // Must stay the first member: libjpeg only knows a pointer to this part, and JpegErrorExit
    // casts that pointer back to the whole struct.
    jpeg_error_mgr pub;
    // Filled by setjmp in the Run functions, and valid only while that function is still running.
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error_exit, which ends the process. The text is formatted before the
// jump, because the caller destroys the libjpeg object on landing.
void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Installed as emit_message, so warnings and trace output print nothing and recoverable damage in
// a file does not stop the work.
void JpegSilence(j_common_ptr, int) {}

// ---- reading

// EXIF orientation (1..8) from an APP1 segment, 1 when absent or unreadable.
int ExifOrientation(const std::uint8_t* data, std::size_t size) {
    // Six bytes of identifier plus the eight-byte TIFF header make 14, so the reads of the byte
    // order mark and of u32(4) below stay inside the data.
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 1;
    // Offsets inside EXIF count from the TIFF header, not from the start of the segment, so
    // everything below is relative to this pointer.
    const std::uint8_t* tiff = data + 6;
    const std::size_t n = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto u16 = [&](std::size_t at) -> unsigned {
        return little ? (tiff[at] | (tiff[at + 1] << 8)) : ((tiff[at] << 8) | tiff[at + 1]);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? (static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16))
                      : ((static_cast<std::uint32_t>(u16(at)) << 16) | u16(at + 2));
    };
    // Held in 64 bits so that adding 2 or 12 * i to an offset near the 32-bit limit cannot wrap
    // past the bounds checks.
    const std::uint64_t ifd = u32(4);
    if (ifd + 2 > n) return 1;
    const unsigned count = u16(static_cast<std::size_t>(ifd));
    for (unsigned i = 0; i < count; ++i) {
        // Directory entries are 12 bytes each and follow the two-byte count. With the directory at
        // 8, entry 0 starts at 10 and entry 1 at 22.
        const std::uint64_t entry = ifd + 2 + 12ull * i;
        if (entry + 12 > n) return 1;
        const std::size_t e = static_cast<std::size_t>(entry);
        // Tag 0x0112 is the orientation and type 3 a 16-bit value. Such a value sits in the first
        // two bytes of the entry's value field, at offset 8, in either byte order.
        if (u16(e) == 0x0112 && u16(e + 2) == 3) {
            const unsigned v = u16(e + 8);
            return (v >= 1 && v <= 8) ? static_cast<int>(v) : 1;
        }
    }
    return 1;
}

// Turns an image stored with EXIF orientation `o` upright.
RgbImage Orient(RgbImage in, int o) {
    if (o == 1) return in;
    // Orientations 5 to 8 include a quarter turn or a transposition, so width and height trade
    // places.
    const bool swap = o >= 5;
    RgbImage out;
    out.width = swap ? in.height : in.width;
    out.height = swap ? in.width : in.height;
    out.pixels.resize(in.pixels.size());
    const int W = out.width, H = out.height;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The loops walk the output and look up where each pixel comes from, so every output
            // pixel is written exactly once. With o = 6, a stored 4x3 picture becomes 3x4, and
            // output (0, 0) takes stored (0, 2), the bottom left corner.
            int sx = 0, sy = 0;  // the stored pixel shown at (x, y)
            switch (o) {
                case 2:
                    sx = in.width - 1 - x;
                    sy = y;
                    break;
                case 3:
                    sx = in.width - 1 - x;
                    sy = in.height - 1 - y;
                    break;
                case 4:
                    sx = x;
                    sy = in.height - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    sx = y;
                    sy = in.height - 1 - x;
                    break;
                case 7:
                    sx = in.width - 1 - y;
                    sy = in.height - 1 - x;
                    break;
                case 8:
                    sx = in.width - 1 - y;
                    sy = x;
                    break;
                default:
                    sx = x;
                    sy = y;
                    break;
            }
            std::memcpy(&out.pixels[(static_cast<std::size_t>(y) * W + x) * 3],
                        &in.pixels[(static_cast<std::size_t>(sy) * in.width + sx) * 3], 3);
        }
    }
    return out;
}

// Input, results and libjpeg state of one decode. The vectors belong to the job and not to
// RunJpegRead, so they are still released by their owner after a longjmp, which unwinds nothing.
struct JpegReadJob {
    const Bytes* file = nullptr;
    RgbImage image;
    int orientation = 1;
    bool tooLarge = false;
    bool cmyk = false;
    std::vector<std::uint8_t> row;
    JpegErrorManager err;
    jpeg_decompress_struct cinfo;
};

// Everything that changes after setjmp lives in *job, so nothing is lost on
// the long jump back. Returns false with job->err.message set on failure.
bool RunJpegRead(JpegReadJob* job) {
    // jpeg_std_error fills in every handler with its default, so the two replacements have to come
    // after it.
    job->cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = JpegErrorExit;
    job->err.pub.emit_message = JpegSilence;
    jpeg_create_decompress(&job->cinfo);
    // setjmp returns 0 on the direct call and 1 when JpegErrorExit jumps here, so this block is
    // the cleanup for any libjpeg error in the calls below.
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    jpeg_mem_src(&job->cinfo, job->file->data(), static_cast<unsigned long>(job->file->size()));
    // Has to precede jpeg_read_header: APP1 segments are dropped during parsing unless saving was
    // requested. The limit of 0xFFFF keeps a segment of any legal length whole.
    jpeg_save_markers(&job->cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&job->cinfo, TRUE);
    // A file may hold several APP1 segments, for example EXIF and XMP. Those that yield 1 are
    // passed over, so a later one without orientation does not reset a value already found.
    for (jpeg_saved_marker_ptr m = job->cinfo.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            const int o = ExifOrientation(m->data, m->data_length);
            if (o != 1) job->orientation = o;
        }
    }
    // Checked on the header's dimensions, in 64 bits, before jpeg_start_decompress and the pixel
    // buffer take memory in proportion to them.
    const std::uint64_t pixels = static_cast<std::uint64_t>(job->cinfo.image_width) * job->cinfo.image_height;
    if (pixels > kMaxInputPixels) {
        job->tooLarge = true;
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so four-ink files are read as CMYK
    // and reduced to RGB in the row loop.
    job->cmyk = job->cinfo.jpeg_color_space == JCS_CMYK || job->cinfo.jpeg_color_space == JCS_YCCK;
    job->cinfo.out_color_space = job->cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&job->cinfo);
    // The output dimensions and output_components are settled by jpeg_start_decompress, so the
    // buffers are sized only after it.
    const int w = static_cast<int>(job->cinfo.output_width);
    const int h = static_cast<int>(job->cinfo.output_height);
    job->image.width = w;
    job->image.height = h;
    job->image.pixels.assign(static_cast<std::size_t>(w) * h * 3, 0);
    job->row.assign(static_cast<std::size_t>(w) * job->cinfo.output_components, 0);
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(job->cinfo.output_scanline);
        JSAMPROW rows[1] = {job->row.data()};
        jpeg_read_scanlines(&job->cinfo, rows, 1);
        std::uint8_t* out = &job->image.pixels[static_cast<std::size_t>(y) * w * 3];
        if (job->cmyk) {
            // Adobe's files store the inks inverted: each byte is 255 - ink.
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &job->row[static_cast<std::size_t>(x) * 4];
                // With inverted inks, each colour byte is scaled by the black byte: a stored 200
                // with black 128 gives 200 * 128 / 255 = 100, and black 0 gives 0.
                for (int c = 0; c < 3; ++c) out[3 * x + c] = static_cast<std::uint8_t>(p[c] * p[3] / 255);
            }
        } else {
            std::memcpy(out, job->row.data(), job->row.size());
        }
    }
    jpeg_finish_decompress(&job->cinfo);
    jpeg_destroy_decompress(&job->cinfo);
    return true;
}

RgbImage DecodeJpeg(const Bytes& file) {
    auto job = std::make_unique<JpegReadJob>();
    job->file = &file;
    if (!RunJpegRead(job.get())) {
        // tooLarge is tested first because that exit never passes through JpegErrorExit and leaves
        // no message behind.
        if (job->tooLarge) throw PackError("picture is too large to read");
        throw PackError(std::string("cannot read the JPEG picture: ") + job->err.message);
    }
    return Orient(std::move(job->image), job->orientation);
}

// Reads PNG, BMP and GIF, the formats stb_image is built with here, and flattens any transparency
// onto white.
RgbImage DecodeOther(const Bytes& file) {
    // stb_image takes the length as an int, so a larger size would not survive the cast.
    if (file.size() > 0x7FFFFFFF) throw PackError("picture file is too large");
    const int len = static_cast<int>(file.size());
    int w = 0, h = 0, comp = 0;
    // Parses only the header, so the pixel limit can be applied before the full decode allocates
    // anything.
    if (!stbi_info_from_memory(file.data(), len, &w, &h, &comp)) {
        throw PackError("not a picture this tool reads (JPEG, PNG, BMP or GIF)");
    }
    // A top-down BMP reports a negative height here.
    if (static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(w))) *
            static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(h))) >
        kMaxInputPixels) {
        throw PackError("picture is too large to read");
    }
    // The final 4 makes stb_image deliver RGBA whatever the file holds, so comp does not affect
    // the layout. The deleter frees the buffer on every way out, exceptions included.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(file.data(), len, &w, &h, &comp, 4),
                                                   stbi_image_free);
    if (!rgba) throw PackError(std::string("cannot read the picture: ") + stbi_failure_reason());
    RgbImage image;
    image.width = w;
    image.height = h;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    image.pixels.resize(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        const stbi_uc* p = rgba.get() + 4 * i;
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c) {
            // Blends with white and rounds to nearest by adding 127 before dividing by 255. Black
            // at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127, and alpha 0 gives 255 whatever
            // the colour.
            image.pixels[3 * i + c] = static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return image;
}

// ---- scaling

// One axis of an area-averaging resample: for each output position, the
// first input position and the weights of the inputs it covers.
struct AxisWeights {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

// Each output position spans from / to input positions. From 5 to 2 the span is 2.5: output 0
// starts at input 0 with weights 0.4, 0.4, 0.2, and output 1 starts at input 2 with 0.2, 0.4, 0.4.
// Input 2 is shared between them.
AxisWeights AreaWeights(int from, int to) {
    AxisWeights a;
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double start = i * scale, end = (i + 1) * scale;
        const int s = static_cast<int>(start);
        // The min keeps the last span inside the input if floating-point error pushes its end
        // slightly past `from`.
        const int e = std::min(from, static_cast<int>(std::ceil(end)));
        std::vector<float> w;
        for (int k = s; k < e; ++k) {
            const double cover = std::min<double>(end, k + 1) - std::max<double>(start, k);
            // Dividing by the span makes the weights of one output add up to 1, apart from
            // rounding, so a flat area keeps its brightness.
            w.push_back(static_cast<float>(cover / scale));
        }
        a.first.push_back(s);
        a.weights.push_back(std::move(w));
    }
    return a;
}

}  // namespace

RgbImage DecodePicture(const Bytes& file) {
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return DecodeJpeg(file);
    return DecodeOther(file);
}

// Keeps the proportions and never enlarges; a picture that already fits is returned as a copy.
// 4000x3000 within 1000x1000 gets the scale 0.25 and becomes 1000x750.
RgbImage FitWithin(const RgbImage& image, int maxWidth, int maxHeight) {
    if (image.width <= maxWidth && image.height <= maxHeight) return image;
    const double scale =
        std::min(static_cast<double>(maxWidth) / image.width, static_cast<double>(maxHeight) / image.height);
    // The lower bound matters for extreme shapes: 5000x2 within 100x100 has the scale 0.02, and
    // its height of 0.04 would round to 0.
    const int w = std::clamp(static_cast<int>(std::lround(image.width * scale)), 1, maxWidth);
    const int h = std::clamp(static_cast<int>(std::lround(image.height * scale)), 1, maxHeight);

    const AxisWeights ax = AreaWeights(image.width, w);
    const AxisWeights ay = AreaWeights(image.height, h);
    // Columns first, into floats; then rows.
    std::vector<float> mid(static_cast<std::size_t>(w) * image.height * 3);
    // After this pass `mid` has the new width but still the old height. Keeping floats avoids
    // rounding twice.
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = &image.pixels[static_cast<std::size_t>(y) * image.width * 3];
        float* out = &mid[static_cast<std::size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x) {
            float acc[3] = {0, 0, 0};
            for (std::size_t k = 0; k < ax.weights[x].size(); ++k) {
                const std::uint8_t* p = in + 3 * (ax.first[x] + static_cast<int>(k));
                for (int c = 0; c < 3; ++c) acc[c] += ax.weights[x][k] * p[c];
            }
            for (int c = 0; c < 3; ++c) out[3 * x + c] = acc[c];
        }
    }
    RgbImage result;
    result.width = w;
    result.height = h;
    result.pixels.resize(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // The vertical weights are the same for all three channels, so a row is treated as w * 3
        // independent values.
        for (int x = 0; x < w * 3; ++x) {
            float acc = 0;
            for (std::size_t k = 0; k < ay.weights[y].size(); ++k) {
                acc += ay.weights[y][k] * mid[static_cast<std::size_t>(ay.first[y] + static_cast<int>(k)) * w * 3 + x];
            }
            // The clamp guards the narrowing to a byte, since float weights may add up to slightly
            // more than 1.
            result.pixels[static_cast<std::size_t>(y) * w * 3 + x] =
                static_cast<std::uint8_t>(std::clamp(std::lround(acc), 0L, 255L));
        }
    }
    return result;
}

namespace {

// State of one encode. `image` is borrowed and must outlive the job; `buffer` is C memory that
// libjpeg allocates.
struct JpegWriteJob {
    const RgbImage* image = nullptr;
    int quality = 90;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    JpegErrorManager err;
    jpeg_compress_struct cinfo;
};

bool RunJpegWrite(JpegWriteJob* job) {
    job->cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = JpegErrorExit;
    job->err.pub.emit_message = JpegSilence;
    jpeg_create_compress(&job->cinfo);
    if (setjmp(job->err.jump)) {
        jpeg_destroy_compress(&job->cinfo);
        return false;
    }
    // A null buffer with size 0 tells libjpeg to allocate the output itself and enlarge it as
    // needed.
    jpeg_mem_dest(&job->cinfo, &job->buffer, &job->size);
    job->cinfo.image_width = static_cast<JDIMENSION>(job->image->width);
    job->cinfo.image_height = static_cast<JDIMENSION>(job->image->height);
    job->cinfo.input_components = 3;
    job->cinfo.in_color_space = JCS_RGB;
    // Chooses its defaults from in_color_space, so that is set before, and the settings below,
    // which override defaults, come after.
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, job->quality, TRUE);
    job->cinfo.dct_method = JDCT_ISLOW;
    // Builds Huffman tables fitted to this picture, which makes the file smaller without changing
    // the decoded pixels.
    job->cinfo.optimize_coding = TRUE;
    job->cinfo.restart_interval = 0;
    // Equal factors keep colour at full resolution; the defaults would halve it in both directions
    // and blur coloured edges.
    for (int c = 0; c < 3; ++c) {
        job->cinfo.comp_info[c].h_samp_factor = 1;
        job->cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&job->cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(job->image->width) * 3;
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        // Bottom row first.
        const std::size_t y = job->image->height - 1 - job->cinfo.next_scanline;
        // libjpeg's row type is not const, but the compressor only reads the samples.
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(&job->image->pixels[y * stride])};
        jpeg_write_scanlines(&job->cinfo, rows, 1);
    }
    // Flushes the remaining data and stores the final address and length in buffer and size, which
    // are not meaningful earlier.
    jpeg_finish_compress(&job->cinfo);
    jpeg_destroy_compress(&job->cinfo);
    return true;
}

}  // namespace

// The JPEG holds the picture upside down, so a reader has to treat its first row as the bottom
// one.
Bytes EncodeBottomUpJpeg(const RgbImage& image, int quality) {
    auto job = std::make_unique<JpegWriteJob>();
    job->image = &image;
    job->quality = quality;
    const bool ok = RunJpegWrite(job.get());
    Bytes out;
    if (ok) out.assign(job->buffer, job->buffer + job->size);
    std::free(job->buffer);
    if (!ok) throw PackError(std::string("cannot encode the picture: ") + job->err.message);
    return out;
}

// Builds the 54 bytes before the pixels: a 14-byte file header and a 40-byte info header, all
// numbers little-endian.
Bytes BmpHeader(int width, int height, bool bottomUp) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const std::uint32_t stride = static_cast<std::uint32_t>(((3 * static_cast<std::int64_t>(width) + 3) / 4) * 4);
    const std::uint32_t image = stride * static_cast<std::uint32_t>(height);
    Bytes out;
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(54 + image);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    // The sign of the height carries the row order: positive means bottom row first, negative top
    // row first.
    u32(static_cast<std::uint32_t>(bottomUp ? height : -height));
    u16(1);
    u16(24);
    u32(0);
    u32(image);
    u32(2835);  // 72 dots per inch
    u32(2835);
    u32(0);
    u32(0);
    return out;
}

// `rows` is copied as it stands, so it must already be in BMP's blue, green, red order, padded to
// the stride and in the row order that bottomUp announces.
Bytes EncodeBmp(int width, int height, const Bytes& rows, bool bottomUp) {
    Bytes out = BmpHeader(width, height, bottomUp);
    const std::size_t image = static_cast<std::size_t>(((3 * static_cast<std::int64_t>(width) + 3) / 4) * 4) * height;
    out.insert(out.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), image)));
    // Surplus bytes were cut above and missing ones become zero here, so the length matches the
    // header: 5x2 always gives 54 + 32 = 86 bytes.
    out.resize(54 + image, 0);
    return out;
}

}  // namespace puzzlepack

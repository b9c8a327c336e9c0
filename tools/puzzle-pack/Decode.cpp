#include <memory>
#include <new>

#include "ByteSource.h"
#include "JpegDecoder.h"
#include "JpegError.h"
#include "PackPlatform.h"

namespace puzzlepack {

// Decodes with the saver's own decoder; the stream's first row is the top
// row. Rows go to the file as they come, so a header that claims a huge
// frame costs no more memory than one row.
int RunDecode(const std::string& in, const std::string& out) {
    const Bytes file = ReadFileBytes(in);
    AtomicFile bmp(out);
    try {
        Ostrel::MemoryByteSource source(file.data(), file.size());
        unsigned width = 0, height = 0;
        bool colour = false;
        std::unique_ptr<Ostrel::JpegDecoder> decoder = Ostrel::createJpegDecoder(source, &width, &height, &colour);
        if (!decoder) throw std::bad_alloc();
        const std::size_t stride = ((3 * static_cast<std::size_t>(width) + 3) / 4) * 4;
        if (stride * height > 0xFFFFFFFFu - 54) throw PackError(in + ": the picture is too large for a BMP file");
        bmp.Write(BmpHeader(static_cast<int>(width), static_cast<int>(height), false));
        Bytes line(stride, 0);
        for (unsigned y = 0; y < height; ++y) {
            const std::uint8_t* row = decoder->nextRow();
            std::uint8_t* o = line.data();
            for (unsigned x = 0; x < width; ++x, o += 3) {
                if (colour) {
                    o[0] = row[3 * x + 2];
                    o[1] = row[3 * x + 1];
                    o[2] = row[3 * x];
                } else {
                    o[0] = o[1] = o[2] = row[x];
                }
            }
            bmp.Write(line);
        }
    } catch (const Ostrel::Error& e) {
        throw PackError(in + ": " + e.what(), 1);
    }
    bmp.Commit();
    return 0;
}

}  // namespace puzzlepack

// Arbitrary bytes as a stream: create the decoder and read every row.
#include <cstddef>
#include <cstdint>

#include "JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Ostrel::MemoryByteSource source(data, size);
        unsigned width = 0;
        unsigned height = 0;
        bool colour = false;
        int units = 0;
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        auto decoder = Ostrel::createJpegDecoder(source, &width, &height, &colour, &units, &x, &y);
        if (!decoder) return 0;
        unsigned sum = 0;
        for (unsigned i = 0; i < height; ++i) {
            const std::uint8_t* row = decoder->nextRow();
            sum += row[0] + row[decoder->rowBytes() - 1];  // touch both ends of the row
        }
        volatile unsigned sink = sum;
        (void)sink;
        decoder->nextRow();  // one too many: must throw
    } catch (const Ostrel::Error&) {
    }
    return 0;
}

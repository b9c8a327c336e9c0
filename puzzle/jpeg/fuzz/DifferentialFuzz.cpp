// Arbitrary bytes through the decoder and through the plain reference decoder
// of the tests: both must accept or reject the headers alike, deliver the same
// rows and fail (or not) at the same row. A wrong rejection is no crash, so
// only the comparison finds it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "JpegDecoder.h"
#include "ReferenceDecoder.h"

namespace {

[[noreturn]] void disagree(const char* what) {
    std::fprintf(stderr, "decoder and reference disagree: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> stream(data, data + size);
    Ostrel::MemoryByteSource source(data, size);
    std::unique_ptr<Ostrel::JpegDecoder> decoder;
    unsigned width = 0, height = 0;
    bool colour = false;
    int units = 0;
    std::uint16_t xDensity = 0, yDensity = 0;
    try {
        decoder = Ostrel::createJpegDecoder(source, &width, &height, &colour, &units, &xDensity, &yDensity);
    } catch (const Ostrel::Error&) {
    }

    const auto outcome = jpegtest::referenceDecodeRows(
        stream,
        [&](const jpegtest::ReferenceImage& image) {
            if (!decoder) disagree("only the reference accepts the headers");
            if (image.width != width || image.height != height || image.paddedWidth != decoder->paddedWidth() ||
                (image.channels == 3) != colour || image.densityUnits != units || image.xDensity != xDensity ||
                image.yDensity != yDensity)
                disagree("the headers are read differently");
        },
        [&](const std::vector<std::uint8_t>& expected) {
            const std::uint8_t* row = nullptr;
            try {
                row = decoder->nextRow();
            } catch (const Ostrel::Error&) {
                disagree("only the reference delivers this row");
            }
            if (expected.size() != decoder->rowBytes() || std::memcmp(row, expected.data(), expected.size()) != 0)
                disagree("the row differs");
        });

    if (outcome == jpegtest::ReferenceOutcome::kRejected) {
        if (decoder) disagree("only the decoder accepts the headers");
        return 0;
    }
    // Where the reference stopped, after its last row or at a failure, the
    // decoder must stop too.
    bool decoderFailed = false;
    try {
        decoder->nextRow();
    } catch (const Ostrel::Error&) {
        decoderFailed = true;
    }
    if (!decoderFailed) disagree("only the decoder delivers a further row");
    return 0;
}

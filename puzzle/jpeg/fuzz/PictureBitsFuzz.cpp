// The first 40 bytes are the stored bitmap header (any values at all), the
// rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(puzzle::BitmapInfoHeader)) return 0;
    puzzle::BitmapInfoHeader header;
    std::memcpy(&header, data, sizeof header);
    const std::vector<std::uint8_t> bits =
        puzzle::DecodePictureBits(header, data + sizeof header, size - sizeof header);
    if (header.biSizeImage <= puzzle::kMaxDecodedPictureBytes && bits.size() != header.biSizeImage) std::abort();
    if (header.biSizeImage > puzzle::kMaxDecodedPictureBytes && !bits.empty()) std::abort();
    return 0;
}

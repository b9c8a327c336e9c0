#include "PictureDecoder.h"

#include <algorithm>
#include <cstring>

#include "JpegDecoder.h"

namespace puzzle {

std::vector<std::uint8_t> DecodePictureBits(const BitmapInfoHeader& header, const std::uint8_t* stream,
                                            std::size_t length) {
    if (header.biSizeImage > kMaxDecodedPictureBytes) return {};
    std::vector<std::uint8_t> bits;
    try {
        bits.assign(header.biSizeImage, 0xFF);
    } catch (...) {
        return {};
    }
    // Four-byte-aligned length of a 24-bit row.
    const std::int64_t stride = ((static_cast<std::int64_t>(header.biWidth) + 1) * 3 / 4) * 4;
    if (stride <= 0 || header.biHeight <= 0 || stream == nullptr) return bits;
    // A stride longer than the block only matters for row 0 (the next row
    // starts beyond the block), so it may be cut to fit size_t anywhere.
    const auto rowStride = static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(stride), std::uint64_t{bits.size()} + 1));
    const auto pictureWidth = static_cast<std::size_t>(header.biWidth);

    try {
        Ostrel::MemoryByteSource source(stream, length);
        unsigned width = 0;
        unsigned height = 0;
        bool colour = false;
        auto decoder = Ostrel::createJpegDecoder(source, &width, &height, &colour);
        if (!decoder) return bits;
        const std::size_t rowBytes = decoder->rowBytes();
        const bool gray = decoder->bytesPerPixel() == 1;
        for (std::int32_t i = 0; i < header.biHeight; ++i) {
            const std::uint64_t start = static_cast<std::uint64_t>(i) * rowStride;
            if (start >= bits.size()) break;
            const auto offset = static_cast<std::size_t>(start);
            const std::uint8_t* row = decoder->nextRow();
            std::uint8_t* out = bits.data() + offset;
            // Never past the block's end, never past the decoder's row.
            const std::size_t room = std::min(rowStride, bits.size() - offset);
            if (gray) {
                const std::size_t pixels = std::min({pictureWidth, rowBytes, room / 3});
                for (std::size_t p = 0; p < pixels; ++p) out[3 * p] = out[3 * p + 1] = out[3 * p + 2] = row[p];
            } else {
                const std::size_t copied = std::min(room, rowBytes);
                std::memcpy(out, row, copied);
                const std::size_t pixels = std::min(pictureWidth, copied / 3);
                for (std::size_t p = 0; p < pixels; ++p) std::swap(out[3 * p], out[3 * p + 2]);
            }
        }
    } catch (...) {
        // A damaged or unsupported stream leaves the remaining rows white.
    }
    return bits;
}

}  // namespace puzzle

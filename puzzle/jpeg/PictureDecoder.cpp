#include "PictureDecoder.h"

namespace puzzle {

// Placeholder until the decoder lands: an all-white picture.
std::vector<std::uint8_t> DecodePictureBits(const BitmapInfoHeader& header, const std::uint8_t*, std::size_t) {
    return std::vector<std::uint8_t>(header.biSizeImage, 0xFF);
}

}  // namespace puzzle

// The one entry point through which the rest of the puzzle uses the decoder:
// turns the stored JPEG stream into the pixel bits of a bottom-up 24-bit DIB
// described by the stored header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PuzzleTypes.h"

namespace puzzle {

// Largest pixel block DecodePictureBits allocates (128 MiB).
inline constexpr std::uint32_t kMaxDecodedPictureBytes = 128u * 1024u * 1024u;

// Returns header.biSizeImage bytes (white wherever no row was decoded); the
// stream's first row goes to buffer row 0. Never throws a decoder error.
// A header asking for more than kMaxDecodedPictureBytes gets an empty block.
std::vector<std::uint8_t> DecodePictureBits(const BitmapInfoHeader& header, const std::uint8_t* stream,
                                            std::size_t length);

}  // namespace puzzle

// The size a picture file declares in its header, read before any decoder
// sees the file, so that a picture too large to load is refused without
// decoding a pixel of it: JPEG (its frame header), PNG, GIF and BMP. Other
// types are left to the decoder's own header reading.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "PictureLoading.h"

namespace vistello {

// Reads up to `size` bytes of the file at `offset` into `into`; returns how
// many it read (0 at the end or on failure).
using TFileReader = std::function<std::size_t(std::uint64_t offset, std::uint8_t* into, std::size_t size)>;

// The declared width and height, or nothing for another type, a damaged
// header or a JPEG whose frame header does not come within its first 64
// segments.
std::optional<TPictureSize> DeclaredPictureSize(const TFileReader& read);

// The size the picture shows at once stood upright: the declared size, its
// sides swapped for a JPEG whose EXIF orientation turns it a quarter (phones
// store most portrait photos so). Read from the header alone.
std::optional<TPictureSize> UprightPictureSize(const TFileReader& read);

// The loader's limits on what a file may declare.
struct TPictureLimits {
    std::uint32_t MaxSide = 1u << 20;
    std::uint64_t MaxPixels = 256ull << 20;

    bool Accepts(std::uint64_t width, std::uint64_t height) const {
        return width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
    }
};

}  // namespace vistello

// Pictures on Linux: JPEG through libjpeg-turbo (JpegReader.cpp), PNG, BMP
// and GIF through stb_image.
#include <cstdlib>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "PackPlatform.h"

namespace puzzlepack {

namespace {

// Decodes at full size and shrinks afterwards, so the pixel limit applies to the stored
// dimensions, not to the requested ones.
RgbImage DecodeOther(const Bytes& file, int maxWidth, int maxHeight) {
    if (file.size() > 0x7FFFFFFF) throw PackError("picture file is too large");
    const int len = static_cast<int>(file.size());
    int w = 0, h = 0, comp = 0;
    // Reads the header alone, which lets oversized pictures be refused before their pixels are
    // allocated.
    if (!stbi_info_from_memory(file.data(), len, &w, &h, &comp)) {
        throw PackError("not a picture this tool reads (" + PictureFormatNames() + ")");
    }
    // A top-down BMP reports a negative height here.
    if (static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(w))) *
            static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(h))) >
        kMaxInputPixels) {
        throw PackError("picture is too large to read");
    }
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(file.data(), len, &w, &h, &comp, 4),
                                                   stbi_image_free);
    if (!rgba) throw PackError(std::string("cannot read the picture: ") + stbi_failure_reason());
    RgbImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 3);
    RgbaOnWhite(rgba.get(), static_cast<std::size_t>(w) * h, image.pixels.data());
    // Releases the RGBA copy before scaling, so it does not add to the memory FitWithin needs.
    rgba.reset();
    return FitWithin(image, maxWidth, maxHeight);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<PictureFormat>& PictureFormats() {
    static const std::vector<PictureFormat> formats = {
        {"JPEG", "*.jpg;*.jpeg;*.jpe;*.jfif"},
        {"PNG", "*.png"},
        {"BMP", "*.bmp;*.dib"},
        {"GIF", "*.gif"},
    };
    return formats;
}

RgbImage DecodePicture(const Bytes& file, int maxWidth, int maxHeight) {
    // JPEG must be split off first, because stb_image is built here without its JPEG decoder.
    if (IsJpeg(file)) return DecodeJpeg(file, maxWidth, maxHeight);
    return DecodeOther(file, maxWidth, maxHeight);
}

// Outside JPEG this looks only at the header. It applies no pixel limit, so a size returned here
// does not promise that DecodePicture will accept the file.
Size PictureDimensions(const Bytes& file) {
    if (IsJpeg(file)) return JpegDimensions(file);
    int w = 0, h = 0, comp = 0;
    if (file.size() > 0x7FFFFFFF || !stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &comp)) {
        throw PackError("not a picture this tool reads (" + PictureFormatNames() + ")");
    }
    // Drops the minus sign that a top-down BMP puts on its height.
    return {std::abs(w), std::abs(h)};
}

RgbImage ReadPicture(const std::string& path, int maxWidth, int maxHeight) {
    return DecodePicture(ReadFileBytes(path), maxWidth, maxHeight);
}

}  // namespace puzzlepack

// Reads the metadata of arbitrary file heads: no access outside the data
// (the sanitizers watch), and the values it finds go through the date,
// position, title and rating rules without harm.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/JpegMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so reads past the end are caught.
    const std::vector<std::uint8_t> head(data, data + size);
    savers::TPictureMetadata metadata;
    savers::ReadJpegMetadata(head.data(), head.size(), metadata);
    (void)savers::TakenDate(metadata);
    (void)savers::TakenPosition(metadata);
    (void)savers::PictureTitle(metadata);
    (void)savers::RatingStars(metadata);
    // The same bytes as a bare TIFF structure and as an XMP packet.
    savers::TPictureMetadata other;
    savers::ReadExifTiff(head.data(), head.size(), other);
    savers::ReadXmpPacket(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()), other);
    return 0;
}

// The metadata a photo carries in its JPEG file's head, read without the
// imaging component: the EXIF segment (date taken, GPS position, the
// description, the Windows title and rating), the XMP packet (dates, title,
// description, ratings) and the IPTC record of the Photoshop segment (the
// caption). Only the segments in front of the first scan are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "picture/ExifOrientation.h"
#include "picture/PictureMetadata.h"

namespace savers {

// Fills what the head holds into `metadata` (the rest is left as it is).
// False when the data does not start like a JPEG. Damaged or cut-off blocks
// give what could be read of them and never read outside the data. Reads
// each segment's header and the bodies of the APP1 and APP13 segments, each
// once, in file order.
bool ReadJpegMetadata(const ReadAt& read, TPictureMetadata& metadata);
bool ReadJpegMetadata(const std::uint8_t* data, std::size_t size, TPictureMetadata& metadata);

// The EXIF values of a TIFF structure (the body of an EXIF segment after
// "Exif\0\0", or a whole TIFF file's head).
void ReadExifTiff(const std::uint8_t* data, std::size_t size, TPictureMetadata& metadata);

// The values of an XMP packet: xmp:CreateDate (else photoshop:DateCreated),
// dc:title and dc:description (the x-default entry, else the first),
// xmp:Rating and MicrosoftPhoto:Rating, as attributes or as elements.
void ReadXmpPacket(std::string_view xml, TPictureMetadata& metadata);

}  // namespace savers

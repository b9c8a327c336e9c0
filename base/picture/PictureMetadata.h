// What a photo's metadata says about when, where and what it is, and how its
// owner rated it: the raw values as the file holds them (filled from the
// EXIF, XMP and IPTC blocks by JpegMetadata.h, or on Windows through the
// imaging component's metadata query reader), and the rules that turn them
// into a date, a position, a title and a star rating.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace savers {

// An EXIF RATIONAL: two unsigned 32-bit integers.
struct TRational {
    std::uint32_t Numerator = 0;
    std::uint32_t Denominator = 0;
};

struct TCalendarDate {
    int Year = 0;
    int Month = 0;  // 1..12
    int Day = 0;    // 1..31, valid for the month
    bool operator==(const TCalendarDate&) const = default;
};

struct TGeoPosition {
    double Latitude = 0;   // degrees, north positive
    double Longitude = 0;  // degrees, east positive
};

// The values as found; empty texts and vectors are values the file lacks.
// Texts are UTF-8.
struct TPictureMetadata {
    std::string DateTimeOriginal;                      // EXIF 36867, "YYYY:MM:DD HH:MM:SS"
    std::string XmpDate;                               // xmp:CreateDate, else photoshop:DateCreated (ISO 8601)
    std::vector<TRational> GpsLatitude, GpsLongitude;  // degrees, minutes, seconds
    std::string GpsLatitudeRef, GpsLongitudeRef;       // "N" / "S", "E" / "W"
    std::string ImageDescription;                      // EXIF 270
    std::string XpTitle;                               // EXIF 40091 (stored as UTF-16)
    std::string XmpTitle, XmpDescription;              // dc:title, dc:description (x-default)
    std::string IptcCaption;                           // IPTC 2:120
    std::optional<int> Rating;                         // xmp:Rating or EXIF 18246: stars 0..5 (-1: rejected)
    std::optional<int> RatingPercent;                  // MicrosoftPhoto:Rating or EXIF 18249: 0..100
};

// The date of an EXIF date-time text: "YYYY:MM:DD" followed by the time,
// which may be short of its seconds or missing; '-' and '/' are taken for
// ':' in the date, as some cameras write them. Nothing for the blank
// "0000:00:00 00:00:00" and any date that is not a day of the calendar.
std::optional<TCalendarDate> ParseExifDate(std::string_view text);

// The date of an ISO 8601 text as XMP writes it ("2019-03-12",
// "2019-03-12T14:05:09+01:00"); a year or a month alone is no date.
std::optional<TCalendarDate> ParseXmpDate(std::string_view text);

// One GPS coordinate from its degrees, minutes and seconds (fewer parts are
// taken as the leading ones) and its reference: "S" and "W" (either case)
// make it negative. A rational with a zero denominator counts as 0 when it
// is the minutes or seconds and the coordinate has no value when it is the
// degrees. Nothing too when there are no parts, the reference is not one of
// the two letters for the axis, or the value is beyond `limit` (90 or 180).
std::optional<double> GpsCoordinate(const std::vector<TRational>& parts, std::string_view reference, char positive,
                                    char negative, double limit);

// The date taken: DateTimeOriginal, then the XMP date.
std::optional<TCalendarDate> TakenDate(const TPictureMetadata& metadata);
// The position taken at, when both coordinates are valid; the "null island"
// 0, 0 that some phones write without a fix is no position.
std::optional<TGeoPosition> TakenPosition(const TPictureMetadata& metadata);
// The title or description: the EXIF ImageDescription, the Windows title,
// XMP dc:title, dc:description, the IPTC caption; the first that is not
// blank, trimmed. Empty when none is.
std::string PictureTitle(const TPictureMetadata& metadata);
// The owner's rating in stars, 0 (none) to 5: the star value when there is
// one, otherwise the percent form, which the Windows photo tools write as
// 1, 25, 50, 75, 99 and read by the ranges 1-12, 13-37, 38-62, 63-87 and
// 88-100. A rejected picture (-1) has 0 stars.
int RatingStars(const TPictureMetadata& metadata);

// UTF-16LE bytes (as EXIF's XP tags hold them, up to a terminating zero) as
// UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16LeToUtf8(const std::uint8_t* data, std::size_t size);

}  // namespace savers

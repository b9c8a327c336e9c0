/*
 * Turns raw metadata texts and numbers into checked values: a calendar date, signed degrees, a
 * title and a star count. Both date parsers trim the text, check its layout, read digits at fixed
 * positions and let CalendarDate refuse what is no real day. The functions taking a
 * TPictureMetadata choose among its fields by order of preference. No state is kept between calls,
 * so they can come in any order.
 */
#include "picture/PictureMetadata.h"

#include "common/TextEncoding.h"

#include <algorithm>
#include <cmath>

namespace savers {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `count` digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (text.size() < at + count) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // One character that is no digit spoils the whole number, so "1 " gives -1 and not 1.
        if (!IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<TCalendarDate> CalendarDate(int year, int month, int day) {
    // The -1 that Digits gives for a bad field fails these lower bounds, so the parsers need no
    // check of their own. The month is tested before DaysInMonth uses it as a table index.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    return TCalendarDate{year, month, day};
}

std::string_view Trimmed(std::string_view text) {
    // A zero byte counts as blank, so a reference stored as "N" with its terminator still trims to
    // one character.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<TCalendarDate> ParseExifDate(std::string_view text) {
    text = Trimmed(text);
    const auto separator = [&](std::size_t at) { return text[at] == ':' || text[at] == '-' || text[at] == '/'; };
    // The size test must come first, because separator() indexes the text unchecked.
    if (text.size() < 10 || !separator(4) || !separator(7)) return std::nullopt;
    // What follows the date is the time: not needed for the day, and often
    // short of its seconds or blank.
    if (text.size() > 10 && text[10] != ' ' && text[10] != 'T') return std::nullopt;
    return CalendarDate(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
}

std::optional<TCalendarDate> ParseXmpDate(std::string_view text) {
    text = Trimmed(text);
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (text.size() > 10 && text[10] != 'T' && text[10] != ' ') return std::nullopt;
    return CalendarDate(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
}

std::optional<double> GpsCoordinate(const std::vector<TRational>& parts, std::string_view reference, char positive,
                                    char negative, double limit) {
    reference = Trimmed(reference);
    if (parts.empty() || reference.size() != 1) return std::nullopt;
    // Clearing bit 0x20 turns 'n' (0x6E) into 'N' (0x4E) and leaves capitals alone.
    const char ref = static_cast<char>(reference[0] & ~0x20);  // upper case
    if (ref != positive && ref != negative) return std::nullopt;
    if (parts[0].Denominator == 0) return std::nullopt;
    static constexpr double kScale[] = {1.0, 60.0, 3600.0};
    double value = 0;
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
        // Cameras without a fix write 0/0 for what they do not know.
        if (parts[i].Denominator == 0) continue;
        // 48/1, 30/1, 36/1 gives 48 + 30/60 + 36/3600 = 48.51. The cast keeps the fraction that
        // integer division would drop.
        value += static_cast<double>(parts[i].Numerator) / parts[i].Denominator / kScale[i];
    }
    // The parts are unsigned, so the value is not negative yet and one upper bound is enough.
    if (!std::isfinite(value) || value > limit) return std::nullopt;
    return ref == negative ? -value : value;
}

std::optional<TCalendarDate> TakenDate(const TPictureMetadata& metadata) {
    // A text that is present but unusable, such as the blank date, also falls through to the XMP
    // date.
    if (auto date = ParseExifDate(metadata.DateTimeOriginal)) return date;
    return ParseXmpDate(metadata.XmpDate);
}

std::optional<TGeoPosition> TakenPosition(const TPictureMetadata& metadata) {
    const auto latitude = GpsCoordinate(metadata.GpsLatitude, metadata.GpsLatitudeRef, 'N', 'S', 90);
    const auto longitude = GpsCoordinate(metadata.GpsLongitude, metadata.GpsLongitudeRef, 'E', 'W', 180);
    // A zero made negative by "S" or "W" still compares equal to 0, so it is caught here too.
    if (!latitude || !longitude || (*latitude == 0 && *longitude == 0)) return std::nullopt;
    return TGeoPosition{*latitude, *longitude};
}

std::string PictureTitle(const TPictureMetadata& metadata) {
    for (const std::string* text : {&metadata.ImageDescription, &metadata.XpTitle, &metadata.XmpTitle,
                                    &metadata.XmpDescription, &metadata.IptcCaption}) {
        const std::string_view trimmed = Trimmed(*text);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return {};
}

int RatingStars(const TPictureMetadata& metadata) {
    if (metadata.Rating) return *metadata.Rating < 0 ? 0 : std::min(*metadata.Rating, 5);
    if (!metadata.RatingPercent) return 0;
    const int percent = *metadata.RatingPercent;
    if (percent <= 0) return 0;
    if (percent <= 12) return 1;
    if (percent <= 37) return 2;
    if (percent <= 62) return 3;
    if (percent <= 87) return 4;
    return 5;
}

std::string Utf16LeToUtf8(const std::uint8_t* data, std::size_t size) {
    std::u16string units;
    // An odd last byte is half a unit and is ignored.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (c == 0) break;
        units += c;
    }
    return Utf16ToUtf8(units);
}

}  // namespace savers

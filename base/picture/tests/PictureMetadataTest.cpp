/*
 * Checks the rules that turn raw metadata fields into what a user sees: a calendar date, a signed
 * position, a title and zero to five stars. The parsers for dates, coordinates and UTF-16 text are
 * tested alone with tables of input and expected result. The functions that take a whole
 * TPictureMetadata are tested by filling its fields step by step, which shows which source wins
 * when several are present and when a blank or incomplete one is passed over.
 */
#include "picture/PictureMetadata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace savers {
namespace {

// The date counts even when the time is short, blank or absent, but its own fields need full width
// and must name a real day: 29 February passes in 2020 and fails in 2019. Text directly after the
// day, as in "2019:03:12x", makes the whole value invalid.
TEST(ExifDate, RealWorldForms) {
    const struct {
        const char* text;
        std::optional<TCalendarDate> date;
    } cases[] = {
        {"2019:03:12 14:05:09", TCalendarDate{2019, 3, 12}},
        {"2019:03:12 14:05", TCalendarDate{2019, 3, 12}},  // no seconds
        {"2019:03:12", TCalendarDate{2019, 3, 12}},        // no time
        {"2019:03:12 ", TCalendarDate{2019, 3, 12}},
        {"2019-03-12 14:05:09", TCalendarDate{2019, 3, 12}},  // dashes
        {"2019/03/12 14:05:09", TCalendarDate{2019, 3, 12}},
        {"2019:03:12    :  :  ", TCalendarDate{2019, 3, 12}},  // blank time
        {"2020:02:29 00:00:00", TCalendarDate{2020, 2, 29}},
        {"0000:00:00 00:00:00", std::nullopt},  // what a camera without a clock writes
        {"    :  :     :  :  ", std::nullopt},
        {"", std::nullopt},
        {"2019:13:01 00:00:00", std::nullopt},
        {"2019:02:29 00:00:00", std::nullopt},
        {"2019:04:31 00:00:00", std::nullopt},
        {"2019:03:00 00:00:00", std::nullopt},
        {"2019:3:12 14:05:09", std::nullopt},
        {"20190312", std::nullopt},
        {"2019:03:12x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseExifDate(c.text), c.date) << c.text;
}

// Stricter than the EXIF form about separators, as only dashes pass, and blanks around the text
// are ignored. A year or a year and month alone give no date, since no day may be made up.
TEST(XmpDate, IsoForms) {
    const struct {
        const char* text;
        std::optional<TCalendarDate> date;
    } cases[] = {
        {"2019-03-12", TCalendarDate{2019, 3, 12}},
        {"2019-03-12T14:05:09+01:00", TCalendarDate{2019, 3, 12}},
        {"2019-03-12T14:05:09.123Z", TCalendarDate{2019, 3, 12}},
        {" 2019-03-12T14:05 ", TCalendarDate{2019, 3, 12}},
        {"2019-03", std::nullopt},
        {"2019", std::nullopt},
        {"2019:03:12", std::nullopt},
        {"2019-02-30", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseXmpDate(c.text), c.date) << c.text;
}

TEST(GpsCoordinate, DegreesMinutesSecondsAndReferences) {
    const std::vector<TRational> sintra{{38, 1}, {48, 1}, {36, 10}};  // 38 48' 3.6"
    // The seconds are folded into the minutes: 1350 / 100 = 13.5 minutes, and 9 + 13.5 / 60 =
    // 9.225.
    const std::vector<TRational> lisbonLon{{9, 1}, {1350, 100}, {0, 1}};
    // A zero denominator in minutes or seconds makes that part count as zero, so 38, 0/0, 36 gives
    // 38 + 36 / 3600 = 38.01. In the degrees it leaves no value. The limits themselves are valid:
    // 180 passes, 181 does not.
    const struct {
        const char* what;
        std::vector<TRational> parts;
        const char* ref;
        bool latitude;
        std::optional<double> value;
    } cases[] = {
        {"north", sintra, "N", true, 38.801},
        {"south", sintra, "S", true, -38.801},
        {"lower-case south", sintra, "s", true, -38.801},
        {"west", lisbonLon, "W", false, -9.225},
        {"east", lisbonLon, "E", false, 9.225},
        {"decimal degrees only", {{3380123, 100000}}, "S", true, -33.80123},
        {"degrees and decimal minutes", {{151, 1}, {1234, 100}}, "E", false, 151.20566666},
        {"zero denominator in the seconds", {{38, 1}, {48, 1}, {0, 0}}, "N", true, 38.8},
        {"zero denominator in the minutes", {{38, 1}, {0, 0}, {36, 1}}, "N", true, 38.01},
        {"zero denominator in the degrees", {{38, 0}, {48, 1}, {36, 1}}, "N", true, std::nullopt},
        {"no parts", {}, "N", true, std::nullopt},
        {"no reference", sintra, "", true, std::nullopt},
        {"reference of the other axis", sintra, "E", true, std::nullopt},
        {"beyond the pole", {{91, 1}}, "N", true, std::nullopt},
        {"longitude 180", {{180, 1}}, "W", false, -180.0},
        {"beyond 180", {{181, 1}}, "E", false, std::nullopt},
    };
    for (const auto& c : cases) {
        // The second letter is the one that makes the value negative, and the last argument is the
        // largest size allowed in degrees.
        const auto value =
            c.latitude ? GpsCoordinate(c.parts, c.ref, 'N', 'S', 90) : GpsCoordinate(c.parts, c.ref, 'E', 'W', 180);
        // Must stop the test on a mismatch, because the comparison below reads both optionals
        // after checking only one.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.what;
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1e-6) << c.what;
        }
    }
}

TEST(PictureMetadata, TheDateAndPositionTaken) {
    TPictureMetadata m;
    EXPECT_FALSE(TakenDate(m));
    m.XmpDate = "2018-07-01T10:00:00";
    EXPECT_EQ(TakenDate(m), (TCalendarDate{2018, 7, 1}));
    m.DateTimeOriginal = "0000:00:00 00:00:00";  // blank: the XMP date stands
    EXPECT_EQ(TakenDate(m), (TCalendarDate{2018, 7, 1}));
    // A valid EXIF date goes before the XMP date, which is still set.
    m.DateTimeOriginal = "2019:03:12 14:05:09";
    EXPECT_EQ(TakenDate(m), (TCalendarDate{2019, 3, 12}));

    EXPECT_FALSE(TakenPosition(m));
    // Complete and within range, yet refused: zero for both coordinates is taken as a receiver
    // that had no position.
    m.GpsLatitude = {{0, 1}, {0, 1}, {0, 1}};
    m.GpsLongitude = {{0, 1}, {0, 1}, {0, 1}};
    m.GpsLatitudeRef = "N";
    m.GpsLongitudeRef = "E";
    EXPECT_FALSE(TakenPosition(m));  // no fix
    // The longitude stays 0, so a single zero coordinate must not be refused.
    m.GpsLatitude = {{33, 1}, {52, 1}, {0, 1}};
    m.GpsLatitudeRef = "S";
    EXPECT_TRUE(TakenPosition(m));  // on the prime meridian
    m.GpsLongitude = {{151, 1}, {12, 1}, {0, 1}};
    m.GpsLongitudeRef = "";
    EXPECT_FALSE(TakenPosition(m)) << "a longitude without its reference";
    m.GpsLongitudeRef = "E";
    const auto at = TakenPosition(m);
    ASSERT_TRUE(at);
    // 33 + 52 / 60 = 33.866667, negative for south.
    EXPECT_NEAR(at->Latitude, -33.866667, 1e-5);
    EXPECT_NEAR(at->Longitude, 151.2, 1e-9);
}

// Fields are filled from the last resort to the first choice and none is cleared, so each new
// title shows that its source goes before all those set earlier.
TEST(PictureMetadata, TheTitleComesFromTheFirstSourceThatHasOne) {
    TPictureMetadata m;
    EXPECT_EQ(PictureTitle(m), "");
    m.IptcCaption = "iptc";
    EXPECT_EQ(PictureTitle(m), "iptc");
    m.XmpDescription = "description";
    EXPECT_EQ(PictureTitle(m), "description");
    m.XmpTitle = "xmp title";
    EXPECT_EQ(PictureTitle(m), "xmp title");
    // The blanks around the text are dropped from the result.
    m.XpTitle = " Sommer am Meer ";
    EXPECT_EQ(PictureTitle(m), "Sommer am Meer");
    m.ImageDescription = "   ";  // cameras fill it with blanks
    EXPECT_EQ(PictureTitle(m), "Sommer am Meer");
    m.ImageDescription = "Summer trip";
    EXPECT_EQ(PictureTitle(m), "Summer trip");
}

// Stars go before the percentage when both are set, so 5 with 1 percent stays 5. A negative star
// value gives 0 and does not fall back to the 99 percent beside it, and 9 is cut to 5. The
// percentages around a step fix where it lies: 12 gives one star and 13 two, 87 gives four and 88
// five.
TEST(PictureMetadata, RatingStarsFromEitherForm) {
    const struct {
        std::optional<int> stars, percent;
        int expected;
    } cases[] = {
        {std::nullopt, std::nullopt, 0},
        {0, std::nullopt, 0},
        {3, std::nullopt, 3},
        {5, 1, 5},
        {-1, 99, 0},  // rejected
        {9, std::nullopt, 5},
        {std::nullopt, 1, 1},
        {std::nullopt, 12, 1},
        {std::nullopt, 13, 2},
        {std::nullopt, 25, 2},
        {std::nullopt, 50, 3},
        {std::nullopt, 62, 3},
        {std::nullopt, 75, 4},
        {std::nullopt, 87, 4},
        {std::nullopt, 88, 5},
        {std::nullopt, 99, 5},
        {std::nullopt, 100, 5},
        {std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        TPictureMetadata m;
        m.Rating = c.stars;
        m.RatingPercent = c.percent;
        // A missing value is printed as -9, since -1 is itself one of the cases.
        EXPECT_EQ(RatingStars(m), c.expected) << c.stars.value_or(-9) << " " << c.percent.value_or(-9);
    }
}

TEST(PictureMetadata, Utf16Titles) {
    // FC 00 is ü, and the pair D83D DE00 joins to U+1F600, four bytes in UTF-8. The zero unit ends
    // the text, so the x after it must not appear.
    const std::uint8_t sommer[] = {'S', 0, 0xFC, 0, 'd', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 'x', 0};
    // The literal is split because a hex escape takes in every hex digit that follows, and d is
    // one; the same holds for the a below.
    EXPECT_EQ(Utf16LeToUtf8(sommer, sizeof sommer),
              "S\xC3\xBC"
              "d\xF0\x9F\x98\x80");
    // The lone surrogate becomes the replacement character U+FFFD, the letter after it is kept,
    // and the last byte, half a unit, is dropped.
    const std::uint8_t lone[] = {0x00, 0xD8, 'a', 0, 'b'};  // unpaired surrogate, odd byte
    EXPECT_EQ(Utf16LeToUtf8(lone, sizeof lone),
              "\xEF\xBF\xBD"
              "a");
}

}  // namespace
}  // namespace savers

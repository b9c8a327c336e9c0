/*
 * Compares the conversions with hand-written byte and unit sequences. The UTF-8 table drives
 * decoding, validation and, for valid rows, encoding back; further tests look at the decoder's
 * index, at lone surrogates and at the Windows-1252 mapping in both directions. The tests share no
 * state.
 */
#include "common/TextEncoding.h"

#include <gtest/gtest.h>

namespace savers {
namespace {

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByte) {
    // Rows with a zero character pass a length, since a plain literal would end there. Some
    // literals are split after a hex escape because a following letter such as A would be read as
    // part of it.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        bool valid;
    } cases[] = {
        {"ascii", "Hi!", u"Hi!", true},
        {"two bytes", "Caf\xC3\xA9", u"Caf\u00E9", true},
        {"three bytes", "\xE2\x82\xAC \xE6\xA1\x9C", u"\u20AC \u685C", true},
        {"four bytes become a pair", "\xF0\x9F\x98\x80", u"\U0001F600", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
        {"nul is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
        {"stray continuation", "a\x80z", u"a\uFFFDz", false},
        {"cut short at the end", "a\xE2\x82", u"a\uFFFD\uFFFD", false},
        {"cut short by a new lead",
         "\xE2\x82"
         "A",
         u"\uFFFD\uFFFD"
         "A",
         false},
        {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD", false},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"encoded high surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
        {"encoded low surrogate", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"lead byte never used", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"byte 0xFF",
         "\xFF"
         "a",
         u"\uFFFD"
         "a",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(IsValidUtf8(c.utf8), c.valid) << c.name;
        // Bad rows cannot make the round trip: a replaced byte would come back as EF BF BD.
        if (c.valid) {
            EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
        }
    }
}

// Follows the index through one string: the two-byte letter is at 0, the overlong form at 2 and
// the four-byte sequence at 5.
TEST(Utf8, NextCodePointMovesPastOneSequenceOrOneBadByte) {
    const std::string text = "\xC3\xA9\xE0\x80\xAF\xF0\x9F\x98\x80";
    std::size_t i = 0;
    EXPECT_EQ(NextUtf8CodePoint(text, i), U'\u00E9');
    EXPECT_EQ(i, 2u);
    EXPECT_EQ(NextUtf8CodePoint(text, i), std::nullopt);  // the overlong form
    EXPECT_EQ(i, 3u);
    // Steps over the other two bytes of the overlong form, which would fail one by one as well.
    i = 5;
    EXPECT_EQ(NextUtf8CodePoint(text, i), U'\U0001F600');
    EXPECT_EQ(i, text.size());
}

TEST(Utf16, LoneSurrogatesBecomeTheReplacementCharacter) {
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t{0xD83D}) + u"x", "\xEF\xBF\xBDx"},                     // high without its low
        {u"x" + std::u16string(1, char16_t{0xDE00}), "x\xEF\xBF\xBD"},                     // low without a high
        {std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // the wrong order
        {std::u16string(1, char16_t{0xD83D}), "\xEF\xBF\xBD"},                             // cut at the end
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
}

TEST(Windows1252, MapsEveryByteAsTheSystemConverterDoes) {
    const struct {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8A, u'\u0160'}, {0x8D, u'\u008D'},
        {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x91, u'\u2018'}, {0x99, u'\u2122'}, {0x9D, u'\u009D'},
        {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
    };
    // Each row is checked both ways, so an entry that decodes correctly but is not found again
    // also fails.
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToUnicode(c.byte), c.unicode) << int{c.byte};
        EXPECT_EQ(Windows1252FromUnicode(c.unicode), c.byte) << int{c.byte};
    }
    // All 256 bytes stand for distinct characters, so every byte string comes back whole.
    std::string all;
    // The string includes the zero byte; it is appended as a char and the conversions go by
    // length, so it does not end the text.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf16ToWindows1252(Windows1252ToUtf16(all)), all);
}

TEST(Windows1252, CharactersOutsideTheCodePageHaveNoByte) {
    // U+0080 and U+009F are here because the bytes of those numbers stand for the euro sign and
    // U+0178 instead.
    for (char32_t c : {U'\u0100', U'\u0080', U'\u009F', U'\u0416', U'\u3042', U'\uFFFD', U'\U0001F600'})
        EXPECT_EQ(Windows1252FromUnicode(c), std::nullopt) << static_cast<unsigned>(c);
    EXPECT_EQ(Utf16ToWindows1252(u"Caf\u00E9 \u20AC"), "Caf\xE9 \x80");
    // One character without a byte fails the whole text; there is no partial result.
    EXPECT_EQ(Utf16ToWindows1252(u"Caf\u00E9 \u0416"), std::nullopt);
    EXPECT_EQ(Utf16ToWindows1252(std::u16string(1, char16_t{0xD83D})), std::nullopt);
}

}  // namespace
}  // namespace savers

/*
 * Converts text between UTF-8, UTF-16 and Windows-1252 by way of single code points.
 * NextUtf8CodePoint is the one UTF-8 decoder: IsValidUtf8 stops at its first failure, while
 * Utf8ToUtf16 puts a replacement character there and goes on. AppendUtf8 is the matching encoder,
 * and the Windows-1252 functions share one table for both directions. Nothing is kept between
 * calls; the decoder's position lives in the caller's index.
 */
#include "common/TextEncoding.h"

#include <array>

namespace savers {

namespace {

// Windows-1252's bytes 0x80..0x9F; the rest stand for the code point of
// their own number.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// Every failure moves i by one byte, not by the length the lead byte announced, so the next call
// looks at the following byte afresh. In E2 82 41 the first two bytes fail one after the other and
// the 'A' survives.
std::optional<char32_t> NextUtf8CodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes; anything below it is an overlong form.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return std::nullopt;
    }
    // The sequence needs extra + 1 bytes. With E2 82 at the end, extra is 2 and 2 bytes are left,
    // so it is refused before byte() could read past the text.
    if (extra >= s.size() - i) {
        ++i;
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // These can be judged only on the finished value: C0 AF has the right bit pattern but gives
    // 0x2F, below the minimum of 0x80.
    if (c < minimum || c > 0x10FFFF || IsSurrogate(c)) {
        ++i;
        return std::nullopt;
    }
    i += extra + 1;
    return c;
}

bool IsValidUtf8(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();)
        if (!NextUtf8CodePoint(utf8, i)) return false;
    return true;
}

// Encodes c without checking it, so surrogates and values above 0x10FFFF must be kept out by the
// caller; Utf16ToUtf8 replaces lone surrogates first.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: a sequence never gives more units than it has bytes (four bytes give
    // two units).
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8CodePoint(utf8, i).value_or(kReplacementCharacter);
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Only a starting size, since one unit can take three bytes.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end counts as lone.
        if (IsHighSurrogate(c) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (IsSurrogate(c)) {
            c = kReplacementCharacter;
        }
        AppendUtf8(out, c);
    }
    return out;
}

char16_t Windows1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh1252[byte - 0x80] : char16_t{byte};
}

// Characters 0x80 to 0x9F skip the shortcut because most of those bytes stand for something else:
// U+0080 has no byte, while U+0081 is found in the table at 0x81.
std::optional<unsigned char> Windows1252FromUnicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t k = 0; k < kHigh1252.size(); ++k)
        if (kHigh1252[k] == c) return static_cast<unsigned char>(0x80 + k);
    return std::nullopt;
}

std::u16string Windows1252ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes) out += Windows1252ToUnicode(static_cast<unsigned char>(b));
    return out;
}

std::optional<std::string> Utf16ToWindows1252(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (char16_t u : utf16) {
        const std::optional<unsigned char> b = Windows1252FromUnicode(u);  // a surrogate has none
        if (!b) return std::nullopt;
        out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace savers

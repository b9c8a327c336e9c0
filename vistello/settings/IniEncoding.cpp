/*
 * Turns the bytes of a settings file into UTF-8 text and back, passing through UTF-16 for its own
 * conversions. Decoding picks the form from the leading mark and falls back to the code page;
 * encoding tries the code page first and turns to UTF-16 when that gives nothing.
 */
#include "IniEncoding.h"

#include "common/TextEncoding.h"

namespace vistello {

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Both bytes of a pair must exist, so an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Without the cast a byte such as 0xF6 could sign-extend and spoil the other half of the
        // unit.
        const unsigned lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        const unsigned hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        units += static_cast<char16_t>(lo | (hi << 8));
    }
    return units;
}

}  // namespace

std::optional<std::string> TWindows1252CodePage::FromUtf8(std::string_view utf8) const {
    return savers::Utf16ToWindows1252(savers::Utf8ToUtf16(utf8));
}

std::string TWindows1252CodePage::ToUtf8(std::string_view ansi) const {
    return savers::Utf16ToUtf8(savers::Windows1252ToUtf16(ansi));
}

const TAnsiCodePage& Windows1252CodePage() {
    static const TWindows1252CodePage codePage;
    return codePage;
}

std::string DecodeIniBytes(std::string_view bytes, const TAnsiCodePage& codePage) {
    // The mark is cut off, or it would become part of the first line.
    if (StartsWith(bytes, "\xFF\xFE")) return savers::Utf16ToUtf8(Utf16FromBytes(bytes.substr(2), false));
    if (StartsWith(bytes, "\xFE\xFF")) return savers::Utf16ToUtf8(Utf16FromBytes(bytes.substr(2), true));
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return savers::Utf16ToUtf8(savers::Utf8ToUtf16(bytes.substr(3)));
    return codePage.ToUtf8(bytes);
}

std::string EncodeIniText(std::string_view utf8, const TAnsiCodePage& codePage, TIniEncoding* chosen) {
    if (std::optional<std::string> ansi = codePage.FromUtf8(utf8)) {
        if (chosen) *chosen = TIniEncoding::Ansi;
        return *ansi;
    }
    if (chosen) *chosen = TIniEncoding::Utf16;
    const std::u16string units = savers::Utf8ToUtf16(utf8);
    // The mark DecodeIniBytes tests for first; the low byte of a unit therefore goes out first.
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * units.size());
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

}  // namespace vistello

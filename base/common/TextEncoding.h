// Platform-free text conversions shared by every program: UTF-8 and UTF-16,
// and the 8-bit Windows-1252 code page (western European Windows), which the
// puzzle tools write and the native builds take for the ANSI code page.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace savers {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point of the UTF-8 sequence at utf8[i], moving i past it. A
// malformed sequence (a stray or cut-short continuation byte, an overlong
// form, a surrogate, a value beyond U+10FFFF, a lead byte that UTF-8 never
// uses) gives nothing and moves i on by one byte. i < utf8.size().
std::optional<char32_t> NextUtf8CodePoint(std::string_view utf8, std::size_t& i);

// Whether every sequence of the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view utf8);

void AppendUtf8(std::string& out, char32_t c);

// UTF-8 <-> UTF-16 code units. Malformed input (a bad UTF-8 sequence, each
// byte of it; a lone surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Windows-1252 as the system's own converter has it: every byte stands for
// one character, the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) for the control characters of the same number.
char16_t Windows1252ToUnicode(unsigned char byte);
// The byte for a character, or nothing when the code page has none (no
// best-fit substitutes).
std::optional<unsigned char> Windows1252FromUnicode(char32_t c);

std::u16string Windows1252ToUtf16(std::string_view bytes);
// Nothing when a character (or a surrogate) has no byte.
std::optional<std::string> Utf16ToWindows1252(std::u16string_view utf16);

}  // namespace savers

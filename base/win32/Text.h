// Text between the programs (UTF-8, or the system's ANSI code page where a
// program still keeps its names that way) and the Windows API (UTF-16).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace savers {

// UTF-8 to UTF-16. Bytes that are not UTF-8 become U+FFFD.
std::wstring Widen(std::string_view utf8);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);

// Text in the system's ANSI code page (what the "A" functions give) to UTF-16.
std::wstring WidenAnsi(std::string_view ansi);

// UTF-16 to the system's ANSI code page, or nothing when a character has no
// exact form there (no best-fit substitutes).
std::optional<std::string> NarrowAnsiExactly(std::wstring_view utf16);

// Copies as much of `text` as fits in a buffer of `capacity` units (at least
// 1) with its terminating zero, never half of a surrogate pair: for the
// fixed buffers of the API (a font's face name, a file dialog's path).
void CopyWholeCharacters(wchar_t* buffer, std::size_t capacity, std::wstring_view text);

}  // namespace savers

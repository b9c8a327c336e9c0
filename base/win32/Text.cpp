/*
 * Converts between UTF-16 and byte text in two calls to the system's converter: the first
 * measures, the second fills a string of just that size. Lengths are passed along, so embedded
 * zeros survive and no terminator is counted. The converter takes an int and treats a length of 0
 * as an error, so empty and over-long text is turned away first.
 */
#include "win32/Text.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace savers {
namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, out.data(), n);
    return out;
}

}  // namespace

std::wstring Widen(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }

std::wstring WidenAnsi(std::string_view ansi) { return ToWide(CP_ACP, ansi); }

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty() || utf16.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf16.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

std::optional<std::string> NarrowAnsiExactly(std::wstring_view utf16) {
    // UTF-8 as the code page takes every character, and the converter
    // refuses the best-fit flag for it.
    if (GetACP() == CP_UTF8) return Narrow(utf16);
    if (utf16.empty()) return std::string{};
    if (utf16.size() > INT_MAX) return std::nullopt;
    const int size = static_cast<int>(utf16.size());
    BOOL lost = FALSE;
    // Without the flag, U+0100 could come back as a plain A and `lost` would stay FALSE.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, utf16.data(), size, nullptr, 0, nullptr, &lost);
    if (n <= 0 || lost) return std::nullopt;
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, utf16.data(), size, out.data(), n, nullptr, &lost);
    if (lost) return std::nullopt;
    return out;
}

void CopyWholeCharacters(wchar_t* buffer, std::size_t capacity, std::wstring_view text) {
    // One unit is kept for the zero; a capacity of 0 would wrap around. For "ab" and a pair in 4
    // units, n starts at 3, ends on the high half and drops to 2.
    std::size_t n = std::min(text.size(), capacity - 1);
    // A high surrogate whose low half would not fit goes too.
    if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    text.copy(buffer, n);
    buffer[n] = L'\0';
}

}  // namespace savers

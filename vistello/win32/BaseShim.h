// Stop-gap until the shared Windows base lands: the few text and path helpers
// the slideshow takes from it, under the same names.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace savers {

// Converts in two passes: the first call has no buffer and only returns the number of UTF-16
// units, the second fills a string of that size. The length is passed explicitly, so no terminator
// is counted: the two bytes of "é" give n = 1. A failed count gives an empty string.
inline std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

inline std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), narrow.data(), n, nullptr,
                            nullptr);
    return narrow;
}

// A path under 248 characters, or one already carrying a device prefix, comes back unchanged, so a
// short relative path stays relative.
inline std::wstring LongPath(std::wstring_view path) {
    std::wstring p(path);
    if (p.rfind(L"\\\\?\\", 0) == 0 || p.rfind(L"\\\\.\\", 0) == 0 || p.size() < 248) return p;
    // With no buffer the result includes the terminator; the second call's result does not, so the
    // resize trims it.
    const DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(p.c_str(), n, full.data(), nullptr);
    full.resize(got);
    // A share path loses its two leading backslashes here, because the UNC prefix replaces them.
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

inline std::wstring LongPath(std::string_view utf8Path) { return LongPath(Widen(utf8Path)); }

}  // namespace savers

// UTF-8 (inside the tool) to and from UTF-16 (the Windows API), Windows only.
#pragma once
#include <windows.h>

#include <string>

namespace puzzlepack {

inline std::wstring Widen(const std::string& text) {
    // Has to return here, since MultiByteToWideChar treats a length of zero as an error.
    if (text.empty()) return {};
    // With no buffer the call just returns the number of units needed. The length is passed
    // explicitly, so no terminator is counted and zeros inside the text are kept.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

inline std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace puzzlepack

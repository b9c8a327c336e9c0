/*
 * Splits paths and compares text byte by byte, with no look at the disk or the locale; the
 * extension and the bare name both start from FileNamePart, so dots in folder names do not count.
 */
#include "MiscUtils.h"

namespace vistello {

std::string AddBackslash(std::string_view path) {
    std::string result(path);
    if (result.empty() || result.back() != '\\') result.push_back('\\');
    return result;
}

std::string_view FileNamePart(std::string_view path) {
    const auto cut = path.find_last_of("\\:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string FileNameWithoutExt(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    // Without a dot, find gives npos and substr keeps the whole name.
    return std::string(name.substr(0, name.find('.')));
}

std::string_view FileExtension(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// Bytes from 0x80 up fall outside the range, so UTF-8 characters stay whole.
static char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = AsciiUpper(c);
    return result;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

}  // namespace vistello

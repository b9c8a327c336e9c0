// Small path and text helpers shared by the options dialog and the saver.
// Platform-free: paths are Windows paths held as plain byte strings.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vistello {

// The path unchanged when it ends in a backslash, otherwise with one appended
// (an empty path gives "\").
std::string AddBackslash(std::string_view path);

// The file-name part of a path (what follows its last backslash or colon),
// cut before its first dot: "C:\a\holiday.2019.jpg" gives "holiday", ".jpg"
// gives "".
std::string FileNameWithoutExt(std::string_view path);

// The file-name part of a path: what follows its last backslash or colon.
std::string_view FileNamePart(std::string_view path);

// The extension of a name: from its last dot on, dot included; "" when the
// name has no dot. Only the file-name part is looked at.
std::string_view FileExtension(std::string_view path);

// Upper-cases the letters a to z only; every other byte (accented letters
// included) stays as it is.
std::string AsciiUpperCase(std::string_view text);

// Equal when both texts are the same after AsciiUpperCase.
bool SameTextAscii(std::string_view a, std::string_view b);

// The platform id the version call gives for the NT family
// (VER_PLATFORM_WIN32_NT).
inline constexpr std::uint32_t kPlatformWin32NT = 2;

#ifdef _WIN32
// The Windows system directory with a trailing backslash (win32/SystemDir.cpp).
std::string GetSystemDir();
#endif

}  // namespace vistello

#include "FileHeaderSize.h"

#include <windows.h>

#include "PictureHeader.h"
#include "win32/Files.h"

namespace vistello {

namespace {

std::optional<TPictureSize> ReadHeader(const std::wstring& path,
                                       std::optional<TPictureSize> (*size)(const TFileReader& read)) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<TPictureSize> found = size([file](std::uint64_t offset, std::uint8_t* into, std::size_t count) {
        return savers::ReadFileAt(file, offset, into, count);
    });
    CloseHandle(file);
    return found;
}

}  // namespace

std::optional<TPictureSize> DeclaredFileSize(const std::wstring& path) { return ReadHeader(path, DeclaredPictureSize); }

std::optional<TPictureSize> UprightFileSize(const std::wstring& path) { return ReadHeader(path, UprightPictureSize); }

}  // namespace vistello

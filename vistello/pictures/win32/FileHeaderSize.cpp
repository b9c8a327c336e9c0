#include "FileHeaderSize.h"

#include <windows.h>

#include "PictureHeader.h"
#include "win32/Files.h"

namespace vistello {

std::optional<TPictureSize> DeclaredFileSize(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<TPictureSize> size =
        DeclaredPictureSize([file](std::uint64_t offset, std::uint8_t* into, std::size_t size) {
            return savers::ReadFileAt(file, offset, into, size);
        });
    CloseHandle(file);
    return size;
}

}  // namespace vistello

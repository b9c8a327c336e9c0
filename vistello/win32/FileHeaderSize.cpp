/*
 * Opens a picture file read-only and lets DeclaredPictureSize pull the bytes it needs through a
 * seek-and-read callback.
 */
#include "FileHeaderSize.h"

#include <windows.h>

#include "PictureHeader.h"

namespace vistello {

std::optional<TPictureSize> DeclaredFileSize(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<TPictureSize> size =
        DeclaredPictureSize([file](std::uint64_t offset, std::uint8_t* into, std::size_t size) -> std::size_t {
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(offset);
            DWORD read = 0;
            // The callback returns the bytes actually read, which near the end of the file can be
            // fewer than asked; a failed seek or read counts as 0.
            if (size > MAXDWORD || !SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
                !ReadFile(file, into, static_cast<DWORD>(size), &read, nullptr))
                return 0;
            return read;
        });
    // The callback uses this handle, so it closes only after the parser has returned.
    CloseHandle(file);
    return size;
}

}  // namespace vistello

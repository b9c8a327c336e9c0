/*
 * Answers size questions about a picture file by giving the header parser a callback that reads
 * the open file at a requested offset.
 */
#include "FileHeaderSize.h"

#include "PictureHeader.h"
#include "win32/Files.h"
#include "win32/Handles.h"

namespace vistello {

namespace {

// The callback copies the handle without owning it, so the handle must stay open while the
// callback is in use.
TFileReader ReaderOf(HANDLE file) {
    return [file](std::uint64_t offset, std::uint8_t* into, std::size_t count) {
        return savers::ReadFileAt(file, offset, into, count);
    };
}

}  // namespace

std::optional<TPictureSize> DeclaredFileSize(HANDLE file) { return DeclaredPictureSize(ReaderOf(file)); }

std::optional<TPictureSize> UprightFileSize(const std::wstring& path) {
    const savers::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    return UprightPictureSize(ReaderOf(file.Get()));
}

}  // namespace vistello

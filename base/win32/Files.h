// Files on Windows for every program: names that work past 260 characters,
// one rule for the reason a failure gives the user, and one writer that
// replaces a file whole or not at all.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace savers {

// The reason the user reads for a Win32 error code, without the path: the
// common file failures in the words the C library uses (so a tool says the
// same on Linux and Windows: "No such file or directory", "Permission
// denied", "No space left on device", "File exists"), a file held by another
// program and a path too long in plain words, and every other code in the
// system's own text ("Windows error N" when it has none). Never a generic
// "Input/output error".
std::string ErrorReason(DWORD error);

// A file operation that failed: what() is the reason (ErrorReason, or
// "Is a directory" when a folder stands where the file should go).
class FileError : public std::runtime_error {
public:
    FileError(DWORD code, const std::string& reason) : std::runtime_error(reason), code_(code) {}
    explicit FileError(DWORD code) : FileError(code, ErrorReason(code)) {}
    DWORD Code() const { return code_; }

private:
    DWORD code_;
};

// The name to give the W functions for `path`: unchanged while its absolute
// form is short enough for every call (under 248 characters, the limit for
// folders), otherwise that absolute form as "\\?\C:\..." or
// "\\?\UNC\server\share\...", which has no length limit. Names already in
// the "\\?\" or "\\.\" form are left alone.
std::wstring LongPath(std::wstring_view path);
std::wstring LongPath(std::string_view utf8Path);

// Up to `size` bytes of an open file from `offset` into `into`; the count
// read, 0 at the end or on any failure. The form the header readers take.
std::size_t ReadFileAt(HANDLE file, std::uint64_t offset, std::uint8_t* into, std::size_t size);

// A file written under a temporary name beside `path` (same folder, so the
// same volume) and moved over `path` by Commit: the data is flushed to the
// disk (FlushFileBuffers), then the file is moved with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). `path` is either
// untouched or complete: on any failure, and when dropped without Commit,
// the temporary file is removed. Every failure throws FileError.
class AtomicFile {
public:
    explicit AtomicFile(std::string_view utf8Path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Commit();

    // The temporary file's name while the writer works (for tests).
    const std::wstring& TemporaryPath() const { return temp_; }

private:
    void Discard();

    std::wstring target_;
    std::wstring temp_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

// `path` replaced whole by `size` bytes at `data` through an AtomicFile.
void WriteFileAtomically(std::string_view utf8Path, const void* data, std::size_t size);

}  // namespace savers

/*
 * Replaces files whole by writing to a temporary neighbour and moving it over the target, and
 * supplies the long path names and error texts this needs. AtomicFile creates the temporary file
 * in its constructor, takes data through Write and puts it in place with Commit; until then
 * Discard, called on errors and by the destructor, removes it. Failures there are thrown as
 * FileError, whose text comes from ErrorReason unless one is given, while ReadFileAt reports a
 * failure as 0 bytes.
 */
#include "win32/Files.h"

#include <algorithm>
#include <cwchar>

#include "win32/Text.h"

namespace savers {

std::string ErrorReason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return "No such file or directory";
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return "Permission denied";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "The file is in use by another program";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "No space left on device";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "Not enough memory";
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return "File exists";
        case ERROR_FILENAME_EXCED_RANGE: return "The path is too long";
        default: break;
    }
    // Stays null when the system has no text for the code; otherwise FormatMessageW allocates the
    // buffer and LocalFree must release it.
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"";
    if (text) LocalFree(text);
    // System messages end in a full stop and a line break, which would not fit into a caller's
    // sentence.
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    if (message.empty()) return "Windows error " + std::to_string(error);
    return Narrow(message);
}

std::wstring LongPath(std::wstring_view path) {
    // 260 - 12 = 248 characters.
    constexpr std::size_t kShortEnough = MAX_PATH - 12;  // what CreateDirectoryW takes
    if (path.empty() || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return std::wstring(path);
    const std::wstring given(path);
    // With no buffer the call returns the size needed including the terminator; the second call
    // returns the length without it. A result of n or more therefore means the path grew in
    // between, and the given name is used.
    const DWORD n = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (n == 0) return given;
    std::wstring full(n, L'\0');
    const DWORD used = GetFullPathNameW(given.c_str(), n, full.data(), nullptr);
    if (used == 0 || used >= n) return given;
    full.resize(used);
    // Returns the name as given, not the absolute form, so a short relative path stays relative.
    if (full.size() < kShortEnough) return given;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring LongPath(std::string_view utf8Path) { return LongPath(std::wstring_view(Widen(utf8Path))); }

AtomicFile::AtomicFile(std::string_view utf8Path) {
    const std::wstring wide = Widen(utf8Path);
    if (wide.empty()) throw FileError(ERROR_PATH_NOT_FOUND);
    target_ = LongPath(std::wstring_view(wide));
    // A new name next to the target, so the final move stays on one volume.
    static LONG made = 0;
    // Set so that the loop is entered; afterwards only a name already taken leads to another try,
    // and any other error is thrown at once.
    DWORD error = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        wchar_t suffix[40];
        // The process id keeps programs apart and the atomic counter keeps threads and attempts
        // apart: process 0x1a2c at count 3 gives ".1a2c-3.tmp".
        std::swprintf(suffix, 40, L".%lx-%lx.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long>(InterlockedIncrement(&made)));
        // Worked out anew from the longer name, since the suffix can push a path over the limit
        // that the target still meets.
        const std::wstring temp = LongPath(std::wstring_view(wide + suffix));
        file_ = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ != INVALID_HANDLE_VALUE) {
            // Set only once the file is ours, so Discard cannot delete someone else's file of that
            // name.
            temp_ = temp;
            return;
        }
        error = GetLastError();
    }
    throw FileError(error);
}

AtomicFile::~AtomicFile() { Discard(); }

// Closes before deleting, because the file was opened without sharing. Both members are reset, so
// a second call does nothing.
void AtomicFile::Discard() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (!temp_.empty()) DeleteFileW(temp_.c_str());
    temp_.clear();
}

void AtomicFile::Write(const void* data, std::size_t size) {
    if (file_ == INVALID_HANDLE_VALUE) throw FileError(ERROR_INVALID_HANDLE);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        DWORD wrote = 0;
        // At most 1 MiB a call, which also fits a DWORD: 2.5 MiB take three writes if each is
        // complete.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
        if (!WriteFile(file_, bytes + done, chunk, &wrote, nullptr) || wrote == 0) {
            // Read before Discard, whose own calls can change the last error.
            const DWORD error = GetLastError();
            Discard();
            // A write that takes no bytes and names no error would loop for ever; it is reported
            // as a full disk.
            throw FileError(wrote == 0 && error == ERROR_SUCCESS ? ERROR_DISK_FULL : error);
        }
        done += wrote;
    }
}

void AtomicFile::Commit() {
    if (file_ == INVALID_HANDLE_VALUE) throw FileError(ERROR_INVALID_HANDLE);
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Discard();
        throw FileError(ERROR_ACCESS_DENIED, "Is a directory");
    }
    DWORD error = ERROR_SUCCESS;
    // The data must reach the disk before the move, or a power cut could leave the target's name
    // on incomplete contents.
    if (!FlushFileBuffers(file_)) error = GetLastError();
    // Closed even after a failed flush, but the first error is the one reported.
    if (!CloseHandle(file_) && error == ERROR_SUCCESS) error = GetLastError();
    // Keeps Discard from closing the handle twice. The move below also needs it closed, as the
    // file was opened without sharing.
    file_ = INVALID_HANDLE_VALUE;
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        Discard();
        throw FileError(error);
    }
    // The temporary name no longer exists, so the destructor has nothing to delete; a later Write
    // or Commit throws.
    temp_.clear();
}

void WriteFileAtomically(std::string_view utf8Path, const void* data, std::size_t size) {
    AtomicFile file(utf8Path);
    file.Write(data, size);
    file.Commit();
}

// Moves the handle's file position, so calls that share a handle must not overlap. A size beyond a
// DWORD gives 0 without reading, as does an offset that turns negative in the cast, which the seek
// refuses.
std::size_t ReadFileAt(HANDLE file, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    if (size > MAXDWORD || !SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
        !ReadFile(file, into, static_cast<DWORD>(size), &read, nullptr))
        return 0;
    return read;
}

}  // namespace savers

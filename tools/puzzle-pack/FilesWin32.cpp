// Files on Windows: UTF-8 paths through the wide API. Failures read as they
// do on Linux (the C library's text for the matching errno).
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "PackPlatform.h"
#include "WideText.h"

namespace puzzlepack {

namespace {

std::string Reason(DWORD error) {
    int e = EIO;
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: e = ENOENT; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: e = EACCES; break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: e = ENOSPC; break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: e = ENOMEM; break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: e = EEXIST; break;
        default: break;
    }
    return std::strerror(e);
}

struct FileHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

}  // namespace

Bytes ReadFileBytes(const std::string& path) {
    const std::wstring wide = Widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw PackError("cannot open " + path + ": " + Reason(GetLastError()), 2);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw PackError("cannot read " + path + ": it is a directory", 2);
    FileHandle file;
    file.h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file.h == INVALID_HANDLE_VALUE) throw PackError("cannot open " + path + ": " + Reason(GetLastError()), 2);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.h, &size)) throw PackError("cannot read " + path, 2);
    Bytes data;
    data.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        if (!ReadFile(file.h, data.data() + done, want, &got, nullptr)) throw PackError("cannot read " + path, 2);
        if (got == 0) break;
        done += got;
    }
    data.resize(done);
    return data;
}

std::string AbsolutePath(const std::string& path) {
    const std::wstring wide = Widen(path);
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD used = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(used);
    return Narrow(full);
}

unsigned FileMode(const std::string&) { return 0666; }

struct AtomicFile::Handle {
    std::wstring temp;
    FileHandle file;
};

AtomicFile::AtomicFile(std::string path, unsigned) : m_path(std::move(path)), m_handle(std::make_unique<Handle>()) {
    // A new name next to the target, so the final rename stays on one volume.
    const std::wstring target = Widen(m_path);
    DWORD error = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        wchar_t suffix[32];
        swprintf(suffix, 32, L".%08lx%02u.tmp", GetTickCount() ^ GetCurrentProcessId(), attempt);
        const std::wstring temp = target + suffix;
        m_handle->file.h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (m_handle->file.h != INVALID_HANDLE_VALUE) {
            m_handle->temp = temp;
            return;
        }
        error = GetLastError();
    }
    throw PackError("cannot write " + m_path + ": " + Reason(error), 2);
}

AtomicFile::~AtomicFile() {
    if (m_handle->file.h != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle->file.h);
        m_handle->file.h = INVALID_HANDLE_VALUE;
    }
    if (!m_handle->temp.empty()) DeleteFileW(m_handle->temp.c_str());
}

void AtomicFile::Write(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!WriteFile(m_handle->file.h, data + done, chunk, &wrote, nullptr) || wrote == 0) {
            const DWORD error = GetLastError();
            throw PackError(
                "cannot write " + m_path + ": " + Reason(wrote == 0 && error == 0 ? ERROR_DISK_FULL : error), 2);
        }
        done += wrote;
    }
}

void AtomicFile::Commit() {
    const HANDLE h = m_handle->file.h;
    m_handle->file.h = INVALID_HANDLE_VALUE;
    const DWORD target = GetFileAttributesW(Widen(m_path).c_str());
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(h);
        throw PackError("cannot write " + m_path + ": " + std::strerror(EISDIR), 2);
    }
    if (!CloseHandle(h) || !MoveFileExW(m_handle->temp.c_str(), Widen(m_path).c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw PackError("cannot write " + m_path + ": " + Reason(GetLastError()), 2);
    }
    m_handle->temp.clear();
}

}  // namespace puzzlepack

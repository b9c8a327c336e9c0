// Files on Windows: UTF-8 paths through the wide API, long paths included,
// writes through the shared atomic writer; failures read as the shared
// rule gives them (base/win32/Files.h), which for the common ones are the
// words the Linux build prints.
#include <windows.h>

#include <algorithm>
#include <optional>

#include "PackPlatform.h"
#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace puzzlepack {

// Sizes the buffer from the file's length, fills it in pieces and trims it to the bytes that
// really arrived.
Bytes ReadFileBytes(const std::string& path) {
    const std::wstring wide = savers::LongPath(path);
    // Checked before opening, since CreateFileW without backup semantics refuses a directory with
    // an error that does not say so.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw PackError("cannot open " + path + ": " + savers::ErrorReason(GetLastError()), 2);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw PackError("cannot read " + path + ": it is a directory", 2);
    // Sharing read, write and delete lets the file be read while another program has it open, as
    // long as that program shares reading.
    const savers::KernelHandle file(
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) throw PackError("cannot open " + path + ": " + savers::ErrorReason(GetLastError()), 2);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        throw PackError("cannot read " + path + ": " + savers::ErrorReason(GetLastError()), 2);
    Bytes data;
    data.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        // ReadFile counts in a DWORD, so a request is capped at 1 GiB; a file of 2.5 GiB takes at
        // least three reads.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        if (!ReadFile(file.Get(), data.data() + done, want, &got, nullptr))
            throw PackError("cannot read " + path + ": " + savers::ErrorReason(GetLastError()), 2);
        // Success with no bytes is the end of the file: it became shorter after its size was
        // taken.
        if (got == 0) break;
        done += got;
    }
    data.resize(done);
    return data;
}

std::string AbsolutePath(const std::string& path) {
    const std::wstring wide = savers::Widen(path);
    // With no buffer the call returns the length needed including the terminating null; the second
    // call returns it without, so the resize drops that extra character.
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // The path is wanted for reference, so a failure gives it back unchanged instead of throwing.
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD used = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(used);
    return savers::Narrow(full);
}

// Keeps the shared interface: the constructor below ignores its mode argument, so a constant is
// enough.
unsigned FileMode(const std::string&) { return 0666; }

struct AtomicFile::Handle {
    // Optional so that the writer can be built inside the constructor's try block, where its
    // FileError can be translated.
    std::optional<savers::AtomicFile> file;
};

namespace {

// Gives callers the same exception type, status 2 and wording as the POSIX writer, whichever step
// failed.
[[noreturn]] void CannotWrite(const std::string& path, const savers::FileError& e) {
    throw PackError("cannot write " + path + ": " + e.what(), 2);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, unsigned) : m_path(std::move(path)), m_handle(std::make_unique<Handle>()) {
    try {
        m_handle->file.emplace(m_path);
    } catch (const savers::FileError& e) {
        CannotWrite(m_path, e);
    }
}

// Defaulted here, not in the header, because unique_ptr needs the complete Handle type to destroy
// it.
AtomicFile::~AtomicFile() = default;

void AtomicFile::Write(const std::uint8_t* data, std::size_t size) {
    try {
        m_handle->file->Write(data, size);
    } catch (const savers::FileError& e) {
        CannotWrite(m_path, e);
    }
}

void AtomicFile::Commit() {
    try {
        m_handle->file->Commit();
    } catch (const savers::FileError& e) {
        CannotWrite(m_path, e);
    }
}

}  // namespace puzzlepack

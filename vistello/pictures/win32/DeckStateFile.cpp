/*
 * Finds, reads and replaces the deck's state file. Reading answers each failure with an empty
 * vector, so a caller sees no difference between a missing and an unreadable file, while writing
 * reports failure by throwing.
 */
#include "DeckStateFile.h"

#include <windows.h>
#include <shlobj.h>

#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace vistello {
namespace {

// 2,000,000 pictures' worth: beyond that no state file of this saver goes.
constexpr LONGLONG kLargestStateFile = 16ll << 20;

}  // namespace

std::wstring DeckStateFilePath() {
    PWSTR folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)) && folder)
        path = std::wstring(folder) + L"\\Vistello\\deck.bin";
    // The buffer is released whether or not the call succeeded; a null pointer is allowed here.
    CoTaskMemFree(folder);
    return path;
}

std::vector<std::uint8_t> ReadDeckStateFile(const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    if (path.empty()) return bytes;
    // Sharing delete access lets the file be renamed or replaced while it is being read.
    const savers::KernelHandle file(CreateFileW(savers::LongPath(path).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return bytes;
    LARGE_INTEGER size{};
    // The size is checked before the buffer is allocated, so a huge file costs no memory.
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 && size.QuadPart <= kLargestStateFile) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        // A short read gives nothing rather than a truncated state.
        if (savers::ReadFileAt(file.Get(), 0, bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
    }
    return bytes;
}

void WriteDeckStateFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    const std::size_t slash = path.find_last_of(L'\\');
    // Creates only the last folder of the path. The result is ignored because the call also fails
    // when the folder exists already.
    if (slash != std::wstring::npos) CreateDirectoryW(savers::LongPath(path.substr(0, slash)).c_str(), nullptr);
    savers::WriteFileAtomically(savers::Narrow(path), bytes.data(), bytes.size());
}

}  // namespace vistello

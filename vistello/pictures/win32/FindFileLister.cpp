#include "FindFileLister.h"

#include <windows.h>

#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace vistello {

bool TFindFileLister::ListEntries(const std::string& pattern,
                                  const std::function<void(std::string_view name)>& onEntry) {
    return ListDetailed(pattern, [&](const TDirectoryEntry& entry) { onEntry(entry.Name); });
}

bool TFindFileLister::ListDetailed(const std::string& pattern,
                                   const std::function<void(const TDirectoryEntry&)>& onEntry) {
    WIN32_FIND_DATAW data;
    // FindExInfoBasic: the short names are not wanted, and skipping them is faster.
    const savers::FindHandle search(FindFirstFileExW(savers::LongPath(pattern).c_str(), FindExInfoBasic, &data,
                                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search) return false;
    // Every attribute is wanted (read-only, hidden, system, directory,
    // archive, ...), so nothing the search returns is filtered here.
    std::string name;
    do {
        name = savers::Narrow(data.cFileName);
        TDirectoryEntry entry{name, false, false, {}};
        entry.Directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.HiddenOrSystem = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        entry.Stamp = {
            static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
            static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime};
        onEntry(entry);
    } while (FindNextFileW(search.Get(), &data));
    return true;
}

std::optional<TFolderIdentity> TFindFileLister::FolderIdentity(const std::string& folder) {
    // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS; no access right is
    // asked for, only its attributes are read.
    const savers::KernelHandle handle(CreateFileW(savers::LongPath(folder).c_str(), 0,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.Get(), &info)) return std::nullopt;
    return TFolderIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace vistello

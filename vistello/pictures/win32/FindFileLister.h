// The picture list's directory search on Windows: FindFirstFileW and
// FindNextFileW over one directory, every entry reported as found, names as
// UTF-8, paths past 260 characters through their long form. Folders are told
// apart by volume and file index, which a link or junction shares with the
// folder it leads to.
#pragma once
#include "PictureList.h"

namespace vistello {

class TFindFileLister : public TDirectoryLister {
public:
    bool ListEntries(const std::string& pattern, const std::function<void(std::string_view name)>& onEntry) override;
    bool ListDetailed(const std::string& pattern, const std::function<void(const TDirectoryEntry&)>& onEntry) override;
    std::optional<TFolderIdentity> FolderIdentity(const std::string& folder) override;
};

}  // namespace vistello

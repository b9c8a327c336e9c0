// The picture list's directory search on Windows: FindFirstFileA and
// FindNextFileA over one directory, every entry reported as found.
#pragma once
#include "PictureList.h"

namespace vistello {

class TFindFileLister : public TDirectoryLister {
public:
    bool ListEntries(const std::string& pattern, const std::function<void(std::string_view name)>& onEntry) override;
};

}  // namespace vistello

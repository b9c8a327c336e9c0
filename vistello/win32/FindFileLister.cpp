#include "FindFileLister.h"

#include <windows.h>

namespace vistello {

bool TFindFileLister::ListEntries(const std::string& pattern,
                                  const std::function<void(std::string_view name)>& onEntry) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    // Every attribute is wanted (read-only, hidden, system, directory,
    // archive, ...), so nothing the search returns is filtered here.
    do {
        onEntry(std::string_view(data.cFileName));
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return true;
}

}  // namespace vistello

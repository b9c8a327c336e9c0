/*
 * Cuts names out of paths by searching from the end; FileStem trims what FileName returns, so a
 * dot in a folder name plays no part.
 */
#include "common/FileStem.h"

namespace savers {

std::string FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileStem(std::string_view path) {
    std::string name = FileName(path);
    const std::size_t dot = name.rfind('.');
    // In ".." the last dot sits at index 1, so the test for 0 alone would not spare it.
    if (dot != std::string::npos && dot != 0 && name != "..") name.erase(dot);
    return name;
}

}  // namespace savers

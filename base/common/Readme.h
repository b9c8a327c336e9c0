// The read-me that ships beside the programs (packaging/README.txt), which
// the puzzle's home-page button and the slideshow's about box open as a
// local page. Platform-free: the caller says which folders to look in and
// whether a file exists.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace savers {

inline constexpr const char* kReadmeName = "README.txt";

// A Windows path as a file address for a web browser: "C:\\a b\\x.txt"
// gives "file:///C:/a%20b/x.txt", "\\\\server\\share\\x.txt" gives
// "file://server/share/x.txt"; bytes other than letters, digits and
// "-._~/:" are percent-encoded (the path is UTF-8).
std::string FileAddress(std::string_view windowsPath);

// The read-me in the first of `folders` that has one (`exists` says whether
// a path exists), as a local page; empty when none has it.
template <typename Exists>
std::string ReadmeAddress(std::initializer_list<std::string> folders, Exists exists) {
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + kReadmeName;
        if (exists(path)) return FileAddress(path);
    }
    return {};
}

}  // namespace savers

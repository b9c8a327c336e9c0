// Small platform-free helpers for file names, shared by every program.
#pragma once
#include <string>
#include <string_view>

namespace savers {

// The last part of a Windows or Linux path (after the last '\\' or '/').
std::string FileName(std::string_view path);

// The file name without its folder and its last extension: "C:\a.b\Sea
// View.scr" -> "Sea View". A name that only starts with a dot (".profile")
// and the names "." and ".." keep their dot.
std::string FileStem(std::string_view path);

}  // namespace savers

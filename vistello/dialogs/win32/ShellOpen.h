// Opens a document or address with the program the shell associates with it.
#pragma once

#include <string>

namespace vistello {

// ShellExecuteA with the default verb; a failure is reported in a message box
// with the text of ShellOpenErrorMessage.
void ShellOpen(const std::string& text);

}  // namespace vistello

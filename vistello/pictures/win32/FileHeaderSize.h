// The size a picture file's header declares (PictureHeader.h), read from an
// open file on Windows.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "PictureLoading.h"

namespace vistello {

// Read from the file's start, whatever its file pointer. Nothing when the
// file cannot be read or its type is left to the decoder.
std::optional<TPictureSize> DeclaredFileSize(HANDLE file);
// The size the file at `path` shows at stood upright (UprightPictureSize).
std::optional<TPictureSize> UprightFileSize(const std::wstring& path);

}  // namespace vistello

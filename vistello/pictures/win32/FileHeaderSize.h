// The size a picture file's header declares (PictureHeader.h), read from the
// file on Windows.
#pragma once
#include <optional>
#include <string>

#include "PictureLoading.h"

namespace vistello {

// Nothing when the file cannot be opened or its type is left to the decoder.
std::optional<TPictureSize> DeclaredFileSize(const std::wstring& path);
// The size it shows at stood upright (UprightPictureSize).
std::optional<TPictureSize> UprightFileSize(const std::wstring& path);

}  // namespace vistello

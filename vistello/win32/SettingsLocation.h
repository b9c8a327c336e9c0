// Where the slideshow keeps "Vistello.ini" on Windows.
#pragma once

#include <string>

#include "unitSettings.h"

namespace vistello {

// The file in the Windows directory (where the profile functions put a bare
// file name), with the per-user copy that Windows keeps for redirected writes
// of older programs (%LOCALAPPDATA%\VirtualStore\<Windows folder>) as the
// fallback for users who may not write into the Windows directory.
SettingsLocation WindowsSettingsLocation();

// Creates every missing folder on the way to a file's folder.
void CreateFoldersFor(const std::string& filePath);

}  // namespace vistello

// Where the slideshow keeps "Vistello.ini" on Windows.
#pragma once

#include <string>

#include "unitSettings.h"
#include "win32/Folders.h"

namespace vistello {

// The file in the Windows directory (where the profile functions put a bare
// file name), with the per-user copy that Windows keeps for redirected writes
// of older programs (%LOCALAPPDATA%\VirtualStore\<Windows folder>) as the
// fallback for users who may not write into the Windows directory.
// Paths are UTF-8, read and written through the wide functions (any name,
// any length); a write replaces the file whole or not at all.
SettingsLocation WindowsSettingsLocation();

// The wide functions' files that WindowsSettingsLocation uses.
const TSettingsFiles& WindowsSettingsFiles();

// The system's ANSI code page ("A" functions), without best-fit substitutes.
const TAnsiCodePage& SystemAnsiCodePage();

// The user's Pictures folder, UTF-8 (the base's).
using savers::PicturesFolder;

// Creates every missing folder on the way to a file's folder (a UTF-8 path).
void CreateFoldersFor(const std::string& filePath);

}  // namespace vistello

// The deck's state file on Windows: one small file per user in the local
// application data folder, "%LOCALAPPDATA%\Vistello\deck.bin", replaced
// whole (the base's atomic writer) or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vistello {

// The file's full path; empty when the system names no such folder.
std::wstring DeckStateFilePath();

// The file's bytes; none when it is missing, unreadable or larger than any
// state file can be (it is then a foreign file, read as a fresh deck).
std::vector<std::uint8_t> ReadDeckStateFile(const std::wstring& path);

// Makes the folder when needed and replaces the file; throws on failure
// (savers::FileError).
void WriteDeckStateFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vistello

// The saver's own file, found and read with the system's wide names, so a
// saver in a folder whose name the ANSI code page cannot spell, or whose path
// is longer than MAX_PATH, still finds the puzzle it carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace puzzle {

// The full name of the running program; empty when the system gives none.
std::wstring OwnModulePath();

// The whole file at `path`. Throws PuzzleFileError when it cannot be read.
std::vector<std::uint8_t> ReadFileWide(const std::wstring& path);

}  // namespace puzzle

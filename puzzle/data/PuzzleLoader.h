// Start-up's way to the puzzle: find the block in the saver's own file and
// load the record into the document.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Puzzle.h"
#include "PuzzleErrors.h"

namespace puzzle {

// Loads the puzzle carried by the executable at `path` (the saver's own
// file) into `puzzle`. Throws PuzzleLoadError (PuzzleFileError: unreadable
// file, no block, unusable picture header; PuzzleEndOfFileError: record cut
// short); `puzzle` is unchanged then.
void LoadPuzzleFromExecutable(const std::string& path, CPuzzle& puzzle);

// The same from the saver file's bytes, read by the caller (the saver reads
// its own file with the system's wide, long-path names). The record is read
// where it lies in `file`, not copied.
void LoadPuzzleFromSaverFile(const std::vector<std::uint8_t>& file, CPuzzle& puzzle);

}  // namespace puzzle

// Start-up's way to the puzzle: find the block in the saver's own file and
// load the record into the document.
#pragma once
#include <string>

#include "Puzzle.h"
#include "PuzzleErrors.h"

namespace puzzle {

// Loads the puzzle carried by the executable at `path` (the saver's own
// file) into `puzzle`. Throws PuzzleLoadError (PuzzleFileError: unreadable
// file, no block, unusable picture header; PuzzleEndOfFileError: record cut
// short); `puzzle` is unchanged then.
void LoadPuzzleFromExecutable(const std::string& path, CPuzzle& puzzle);

}  // namespace puzzle

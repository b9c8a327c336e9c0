#include "PuzzleLoader.h"

#include "Archive.h"
#include "PuzzleBlock.h"

namespace puzzle {

void LoadPuzzleFromExecutable(const std::string& path, CPuzzle& puzzle) {
    const std::vector<std::uint8_t> record = LocatePuzzleBlock(path);
    ArchiveReader ar(record);
    puzzle.LoadPuzzle(ar);
}

}  // namespace puzzle

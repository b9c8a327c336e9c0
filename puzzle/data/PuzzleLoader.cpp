/*
 * Takes a saver's bytes to a loaded puzzle: the signature is found, it and its separator are
 * stepped over, and CPuzzle reads the record from there.
 */
#include "PuzzleLoader.h"

#include <algorithm>
#include <optional>

#include "Archive.h"
#include "PuzzleBlock.h"

namespace puzzle {

void LoadPuzzleFromExecutable(const std::string& path, CPuzzle& puzzle) {
    LoadPuzzleFromSaverFile(ReadWholeFile(path), puzzle);
}

void LoadPuzzleFromSaverFile(const std::vector<std::uint8_t>& file, CPuzzle& puzzle) {
    const std::optional<std::size_t> p = FindPuzzleBlock(file.data(), file.size());
    if (!p) throw PuzzleFileError("no puzzle block in the file");
    // The separator is skipped, whatever it holds.
    const std::size_t start = std::min(file.size(), *p + kSignatureLength + 1);
    // start is at most file.size(), so a signature ending the file gives an empty reader.
    ArchiveReader ar(file.data() + start, file.size() - start);
    puzzle.LoadPuzzle(ar);
}

}  // namespace puzzle

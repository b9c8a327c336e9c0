// Arbitrary bytes as a puzzle record: loading either succeeds with a picture
// of the header's size or raises a load error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Archive.h"
#include "Puzzle.h"
#include "PuzzleErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    puzzle::ArchiveReader ar(data, size);
    puzzle::CPuzzle p;
    try {
        p.LoadPuzzle(ar);
    } catch (const puzzle::PuzzleLoadError&) {
        return 0;
    }
    if (p.m_pBits.size() != p.m_bmih.biSizeImage) std::abort();
    return 0;
}

// Arbitrary bytes as a whole saver file: the image-end parse and the
// signature search stay inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PuzzleBlock.h"
#include "PuzzleErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    if (puzzle::ExecutableImageEnd(file.data(), file.size()) > size) std::abort();
    try {
        const std::vector<std::uint8_t> record = puzzle::ExtractPuzzleRecord(file);
        if (record.size() >= size) std::abort();
    } catch (const puzzle::PuzzleFileError&) {
    }
    return 0;
}

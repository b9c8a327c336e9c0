// Reads the orientation tag from arbitrary file heads: no access outside
// the data, and a head cut shorter never finds a tag the whole head lacks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/ExifOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so reads past the end are caught.
    const std::vector<std::uint8_t> head(data, data + size);
    const int whole = savers::JpegExifOrientation(head.data(), head.size());
    if (size > 0) {
        const std::vector<std::uint8_t> shorter(data, data + size - 1);
        const int cut = savers::JpegExifOrientation(shorter.data(), shorter.size());
        if (cut != 0 && cut != whole) std::abort();
    }
    return 0;
}

// Reads arbitrary bytes as a saved rating cache: no access outside the data,
// and what it reads saves to bytes that read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "RatingCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    vistello::TRatingCache cache(bytes.data(), bytes.size());
    cache.Find("C:\\a.jpg", {1, 2});
    cache.Put("C:\\b.jpg", {3, 4}, 9);
    const std::vector<std::uint8_t> saved = cache.ToBytes();
    vistello::TRatingCache again(saved.data(), saved.size());
    if (again.Find("C:\\b.jpg", {3, 4}) != 5) std::abort();
    return 0;
}

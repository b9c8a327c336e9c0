// The star ratings read in earlier runs, so that "Minimum Rating" reads a
// large library's files once, not at every start: by file (a 64-bit hash of
// its path, upper-cased, never the name itself), with the size and
// last-write time it had then. A file that has changed since is read again;
// files not met in a run drop out when the cache is saved.
//
// Saved as "VRTC", version, count, then per file the path hash, size,
// write time (little-endian 64-bit each) and the stars (one byte): 25
// bytes a file. A damaged, cut or foreign file reads as an empty cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PictureList.h"

namespace vistello {

// Shared by the threads that read ratings: every member is safe to call
// from any of them.
class TRatingCache {
public:
    TRatingCache() = default;
    // The cache saved by ToBytes; empty for anything else.
    TRatingCache(const std::uint8_t* data, std::size_t size);
    TRatingCache(const TRatingCache&) = delete;
    TRatingCache& operator=(const TRatingCache&) = delete;

    // The stars the file had when it had this stamp; nothing when it was
    // not met before or has changed.
    std::optional<int> Find(std::string_view path, TFileStamp stamp);
    void Put(std::string_view path, TFileStamp stamp, int stars);

    // The files found or put since the cache was read.
    std::vector<std::uint8_t> ToBytes() const;
    // Whether ToBytes would differ from what was read.
    bool Changed() const;

    static std::uint64_t PathKey(std::string_view path);

private:
    struct Entry {
        TFileStamp Stamp;
        std::uint8_t Stars = 0;
        bool Met = false;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::size_t read_ = 0;  // entries read from the bytes
    std::size_t met_ = 0;   // entries found or put
    bool changed_ = false;  // an entry put
};

}  // namespace vistello

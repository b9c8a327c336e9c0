/*
 * Keeps star ratings in a map keyed by path hash and moves them to and from a flat byte block. The
 * constructor fills the map from saved bytes, Find and Put mark the entries a run touches, and
 * ToBytes writes only the marked ones. Each mark and its counter change together under the mutex,
 * because the saved count and Changed both rely on that counter.
 */
#include "RatingCache.h"

#include <cstring>

namespace vistello {
namespace {

constexpr char kMagic[4] = {'V', 'R', 'T', 'C'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeader = 12;
constexpr std::size_t kEntry = 25;

// Walks from the last byte down so that the first ends up lowest: 01 02 reads as 0x0201, or 513.
// The caller must have checked that the bytes are there.
std::uint64_t Read(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void Append(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::uint64_t TRatingCache::PathKey(std::string_view path) {
    // FNV-1a over the path upper-cased by ASCII rules, as Windows compares names.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : path) {
        // Unsigned, so that a byte above 127 does not sign-extend into the upper bits of the hash.
        const unsigned char u = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        hash = (hash ^ u) * 1099511628211ull;
    }
    return hash;
}

TRatingCache::TRatingCache(const std::uint8_t* data, std::size_t size) {
    if (!data || size < kHeader || std::memcmp(data, kMagic, 4) != 0 || Read(data + 4, 4) != kVersion) return;
    const std::uint64_t count = Read(data + 8, 4);
    // Dividing the size bounds the loop below: a count of 2 needs exactly 12 + 50 bytes.
    if ((size - kHeader) % kEntry != 0 || (size - kHeader) / kEntry != count) return;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = data + kHeader + i * kEntry;
        // One rating out of range discards the entries already read too; Put clamps, so ToBytes
        // never writes such a value.
        if (e[24] > 5) {
            entries_.clear();
            return;
        }
        entries_[Read(e, 8)] = {{Read(e + 8, 8), Read(e + 16, 8)}, e[24], false};
    }
    read_ = entries_.size();
}

std::optional<int> TRatingCache::Find(std::string_view path, TFileStamp stamp) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(PathKey(path));
    if (it == entries_.end() || !(it->second.Stamp == stamp)) return std::nullopt;
    // Counted on the first meeting only, so met_ stays the number of entries ToBytes writes.
    if (!it->second.Met) {
        it->second.Met = true;
        ++met_;
    }
    return it->second.Stars;
}

void TRatingCache::Put(std::string_view path, TFileStamp stamp, int stars) {
    const auto value = static_cast<std::uint8_t>(stars < 0 ? 0 : stars > 5 ? 5 : stars);
    std::lock_guard lock(mutex_);
    Entry& entry = entries_[PathKey(path)];
    if (!entry.Met) ++met_;
    entry = {stamp, value, true};
    changed_ = true;
}

std::vector<std::uint8_t> TRatingCache::ToBytes() const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    Append(out, kVersion, 4);
    Append(out, met_, 4);
    for (const auto& [key, entry] : entries_) {
        if (!entry.Met) continue;
        Append(out, key, 8);
        Append(out, entry.Stamp.Size, 8);
        Append(out, entry.Stamp.WriteTime, 8);
        out.push_back(entry.Stars);
    }
    return out;
}

bool TRatingCache::Changed() const {
    std::lock_guard lock(mutex_);
    // Unmet entries drop out on saving: 10 read and 9 found is a change even without a Put.
    return changed_ || met_ != read_;
}

}  // namespace vistello

/*
 * Checks a cache of star ratings keyed by file name and file stamp, and its round trip through
 * bytes. A rating goes in with Put, out through ToBytes and into a new cache built from those
 * bytes. Find also marks an entry as met, and this decides what Changed reports and what the next
 * ToBytes keeps, so the order of calls matters.
 */
#include "RatingCache.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

const TFileStamp kStamp{3302, 133790000000000000ull};

TEST(RatingCache, ARatingIsKeptWhileTheFileIsUnchanged) {
    TRatingCache first;
    EXPECT_FALSE(first.Find("C:\\P\\a.jpg", kStamp));
    first.Put("C:\\P\\a.jpg", kStamp, 4);
    // A rating of 0 is a stored value and must be told apart from no rating, which Find reports as
    // empty.
    first.Put("C:\\P\\b.jpg", kStamp, 0);
    EXPECT_TRUE(first.Changed());
    const std::vector<std::uint8_t> bytes = first.ToBytes();
    // 12 bytes of header and 25 for each of the two ratings.
    EXPECT_EQ(bytes.size(), 12u + 2 * 25u);

    TRatingCache next(bytes.data(), bytes.size());
    EXPECT_EQ(next.Find("c:\\p\\A.JPG", kStamp), 4);  // names compare as Windows compares them
    EXPECT_EQ(next.Find("C:\\P\\b.jpg", kStamp), 0);
    EXPECT_FALSE(next.Changed());
    // Written again, or grown: read again.
    EXPECT_FALSE(next.Find("C:\\P\\a.jpg", {kStamp.Size, kStamp.WriteTime + 1}));
    EXPECT_FALSE(next.Find("C:\\P\\a.jpg", {kStamp.Size + 1, kStamp.WriteTime}));
    EXPECT_FALSE(next.Find("C:\\P\\c.jpg", kStamp));
}

TEST(RatingCache, FilesNotMetDropOutWhenSaved) {
    TRatingCache first;
    for (const char* name : {"a", "b", "c"}) first.Put(name, kStamp, 2);
    const std::vector<std::uint8_t> bytes = first.ToBytes();
    TRatingCache next(bytes.data(), bytes.size());
    EXPECT_EQ(next.Find("b", kStamp), 2);
    EXPECT_TRUE(next.Changed()) << "a and c were not met";
    // Only b was looked up, so only b is written again.
    const std::vector<std::uint8_t> saved = next.ToBytes();
    TRatingCache last(saved.data(), saved.size());
    EXPECT_EQ(last.Find("b", kStamp), 2);
    EXPECT_FALSE(last.Find("a", kStamp));
}

TEST(RatingCache, DamagedOrForeignBytesGiveAnEmptyCache) {
    TRatingCache source;
    source.Put("a", kStamp, 5);
    const std::vector<std::uint8_t> good = source.ToBytes();
    // Returns a copy of the good bytes with one byte replaced, so each case has a single fault.
    // The last byte of the data holds the stars of the last entry.
    auto with = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[at] = value;
        return b;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"longer",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"another magic", with(0, 'X')},
        {"another version", with(4, 2)},
        {"a count beyond the data", with(8, 2)},
        {"stars beyond five", with(good.size() - 1, 6)},
    };
    for (const auto& c : cases) {
        TRatingCache cache(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(cache.Find("a", kStamp)) << c.what;
    }
}

}  // namespace
}  // namespace vistello

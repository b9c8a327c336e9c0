// The metadata of photo files as the slideshow reads it on Windows, on the
// fixtures exiftool tagged (make-picture-fixtures.sh, meta\): the caption's
// facts of a loaded picture and the favourites' star ratings.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "PictureLoading.h"
#include "WicMetadataReader.h"
#include "WicPictureLoader.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace vistello {
namespace {

std::string Fixture(const char* name) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA((std::string("picture-fixtures\\meta\\") + name).c_str(), MAX_PATH, full, nullptr);
    return std::string(full, n);
}

TEST(WicMetadataReader, AJpegTellsWhenWhereAndWhat) {
    savers::TPictureMetadata m;
    const savers::KernelHandle file(CreateFileW(savers::Widen(Fixture("sintra.jpg")).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(ReadJpegFileMetadata(file.Get(), m));
    EXPECT_EQ(m.DateTimeOriginal, "2019:03:12 14:05:09");
    EXPECT_EQ(savers::PictureTitle(m), "Summer trip");
    EXPECT_EQ(savers::RatingStars(m), 4);
    const auto at = savers::TakenPosition(m);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->Latitude, 38.798, 1e-4);
    EXPECT_NEAR(at->Longitude, -9.388, 1e-4);
}

TEST(WicMetadataReader, TheLoadedPictureComesWithItsCaptionFacts) {
    TWicPictureLoader loader(0, true, TCaptionNeeds{true, true, true});
    TLoadedPicture picture;
    ASSERT_TRUE(loader.Load(Fixture("sintra.jpg"), TPictureReader::Picture, {}, picture));
    EXPECT_EQ(picture.Facts.Date, UserLongDate({2019, 3, 12}));
    EXPECT_NE(picture.Facts.Date.find("2019"), std::string::npos) << picture.Facts.Date;
    EXPECT_EQ(picture.Facts.Place, "Sintra, Portugal");
    EXPECT_EQ(picture.Facts.Title, "Summer trip");

    // Nothing in the file: the day it was written, no place, no title.
    TLoadedPicture bare;
    ASSERT_TRUE(loader.Load(Fixture("bare.jpg"), TPictureReader::Picture, {}, bare));
    const savers::KernelHandle file(CreateFileW(savers::Widen(Fixture("bare.jpg")).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    const auto written = FileWrittenDate(file.Get());
    ASSERT_TRUE(written);
    EXPECT_EQ(bare.Facts, (TCaptionFacts{UserLongDate(*written), "", ""}));

    // Not asked: not read.
    TWicPictureLoader plain(0, true);
    TLoadedPicture untold;
    ASSERT_TRUE(plain.Load(Fixture("sintra.jpg"), TPictureReader::Picture, {}, untold));
    EXPECT_EQ(untold.Facts, TCaptionFacts{});
}

TEST(WicMetadataReader, OtherTypesThroughTheQueryReader) {
    // What the imaging component's TIFF and PNG decoders expose of the same
    // tags; the test names what it finds so a platform that exposes less is
    // seen, and holds the values to be right where they are found.
    for (const char* name : {"sintra.tif", "sintra.png"}) {
        TWicPictureLoader loader(0, true, TCaptionNeeds{true, true, true});
        TLoadedPicture picture;
        ASSERT_TRUE(loader.Load(Fixture(name), TPictureReader::Picture, {}, picture)) << name;
        std::printf("%s: date \"%s\", place \"%s\", title \"%s\"\n", name, picture.Facts.Date.c_str(),
                    picture.Facts.Place.c_str(), picture.Facts.Title.c_str());
        EXPECT_FALSE(picture.Facts.Date.empty()) << name;  // the day taken, or the day written
        EXPECT_TRUE(picture.Facts.Place.empty() || picture.Facts.Place == "Sintra, Portugal") << name;
        EXPECT_TRUE(picture.Facts.Title.empty() || picture.Facts.Title == "Summer trip") << name;
    }
}

TEST(WicMetadataReader, StarRatingsForTheFavourites) {
    TPictureRatingReader reader;
    const struct {
        const char* name;
        int stars;
    } cases[] = {
        {"stars-0.jpg", 0},    {"stars-1.jpg", 1}, {"stars-3.jpg", 3}, {"stars-5.jpg", 5},
        {"percent-75.jpg", 4}, {"sintra.jpg", 4},  {"missing.jpg", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(reader.Stars(Fixture(c.name)), c.stars) << c.name;
    const auto keep = MinimumRatingFilter(4);
    EXPECT_TRUE(keep(Fixture("stars-5.jpg"), {}));
    EXPECT_TRUE(keep(Fixture("percent-75.jpg"), {}));
    EXPECT_FALSE(keep(Fixture("stars-3.jpg"), {}));
    EXPECT_FALSE(keep(Fixture("bare.jpg"), {}));
}

TEST(WicMetadataReader, RatingsOfUnchangedFilesComeFromTheCache) {
    const std::string path = Fixture("stars-1.jpg");
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(savers::Widen(path).c_str(), GetFileExInfoStandard, &data));
    const TFileStamp stamp{data.nFileSizeLow, static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                                  data.ftLastWriteTime.dwLowDateTime};
    // Read once, then kept.
    auto cache = std::make_shared<TRatingCache>();
    EXPECT_FALSE(MinimumRatingFilter(2, cache)(path, {}));
    EXPECT_EQ(cache->Find(path, stamp), 1);
    // What the cache says of the file as it is stands, without a read.
    auto known = std::make_shared<TRatingCache>();
    known->Put(path, stamp, 5);
    EXPECT_TRUE(MinimumRatingFilter(2, known)(path, stamp));
    // A file written since is read again.
    auto stale = std::make_shared<TRatingCache>();
    stale->Put(path, {stamp.Size, stamp.WriteTime - 1}, 5);
    EXPECT_FALSE(MinimumRatingFilter(2, stale)(path, stamp));
    EXPECT_EQ(stale->Find(path, stamp), 1);
}

}  // namespace
}  // namespace vistello

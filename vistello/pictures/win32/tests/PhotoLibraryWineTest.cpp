// The photo library on Windows: the folder walk through the real directory
// search (nested folders, Unicode names, a path past 260 characters, a link
// that loops back, a hidden folder), the decoders' own types, and the loader
// on such names, on PNG and on a header that declares too many pixels.
// Fixtures: library\ and huge\huge.jpg in picture-fixtures\ (make-picture-fixtures.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "win32/Text.h"
#include "FindFileLister.h"
#include "PictureList.h"
#include "WicPictureLoader.h"
#include "WicPictureTypes.h"

namespace vistello {
namespace {

std::string FixtureDir() {
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(L"picture-fixtures\\", MAX_PATH, full, nullptr);
    return savers::Narrow(std::wstring(full, n));
}

const std::string kCyrillic =
    "\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE\\\xD0\x9B\xD0\xB5\xD1\x82\xD0\xBE.jpg";  // Фото\Лето.jpg
const std::string kCjk = "\xE5\x86\x99\xE7\x9C\x9F\\\xE5\xA4\x8F.png";         // 写真\夏.png

std::string LongPicture() {
    std::string path = "long\\";
    for (int part = 1; part <= 5; ++part)
        path += "folder-" + std::to_string(part) + "-with-a-name-long-enough-to-take-the-path-past-the-old-limit\\";
    return path + "long.jpg";
}

TPictureList WalkLibrary(TPictureTypes types) {
    TSettings settings;
    settings.AddDirectory({FixtureDir() + "library", true});
    settings.SetIncludeSubfolders(true);
    settings.SetAllPictureTypes(true);
    TFindFileLister lister;
    return BuildPictureList(settings, lister, TPictureListOptions::From(settings, std::move(types)));
}

TEST(PhotoLibrary, DecodersDeclareTheCommonTypes) {
    const TPictureTypes types = TPictureTypes::FromExtensions(InstalledPictureExtensions());
    for (const char* name : {"a.bmp", "a.gif", "a.jpg", "a.jpeg", "a.tif", "a.tiff", "a.png", "a.ico"})
        EXPECT_TRUE(types.Accepts(name)) << name;
    EXPECT_FALSE(types.Accepts("a.txt"));
}

TEST(PhotoLibrary, WalkFindsEveryDepthAndNameOnceAndSkipsHiddenFolders) {
    const std::string top = FixtureDir() + "library\\";
    const TPictureList list = WalkLibrary(TPictureTypes::FromExtensions(InstalledPictureExtensions()));
    const std::set<std::string> found(list.begin(), list.end());
    EXPECT_EQ(found.size(), list.size()) << "the link back to the top repeated pictures";
    const std::set<std::string> expected{top + "top.jpg",
                                         top + "2024\\Holiday\\beach.jpg",
                                         top + "2024\\Holiday\\Deeper\\deep.png",
                                         top + kCyrillic,
                                         top + kCjk,
                                         top + LongPicture()};
    EXPECT_EQ(found, expected);
    EXPECT_GT((top + LongPicture()).size(), 300u);

    // The four types only: the PNG pictures stay out.
    const TPictureList classic = WalkLibrary(TPictureTypes::Classic());
    EXPECT_EQ(classic.size(), 4u);
}

TEST(PhotoLibrary, LoaderReadsUnicodeNamesLongPathsAndPng) {
    const std::string top = FixtureDir() + "library\\";
    TWicPictureLoader loader(0, true);
    for (const std::string& name : {kCyrillic, kCjk, LongPicture(), std::string("2024\\Holiday\\Deeper\\deep.png")}) {
        TLoadedPicture picture;
        const std::string path = top + name;
        ASSERT_TRUE(loader.Load(path, ReaderForPath(path), TPictureSizing{}, picture)) << name;
        EXPECT_EQ(picture.Natural, (TPictureSize{64, 48})) << name;
        EXPECT_EQ(picture.Bitmap.At(0, 0) & 0xF0F0F0, 0xF00000u) << name;  // red top-left quadrant
    }
    // Without "All picture types" a PNG behind a picture extension is refused, as before.
    TWicPictureLoader classic;
    TLoadedPicture picture;
    EXPECT_FALSE(classic.Load(FixtureDir() + "renamed-png.bmp", TPictureReader::Picture, TPictureSizing{}, picture));
}

TEST(PhotoLibrary, AHeaderDeclaringTooManyPixelsIsRefusedFromTheHeader) {
    TWicPictureLoader loader(0, true);
    TLoadedPicture picture;
    const std::string path = FixtureDir() + "huge\\huge.jpg";
    EXPECT_FALSE(loader.Load(path, ReaderForPath(path), TPictureSizing{}, picture));
    EXPECT_TRUE(picture.TooLarge);
    // A damaged file of ordinary size is an ordinary failure, tried again next time.
    TLoadedPicture damaged;
    EXPECT_FALSE(loader.Load(FixtureDir() + "notes.jpg", TPictureReader::Picture, TPictureSizing{}, damaged));
    EXPECT_FALSE(damaged.TooLarge);
}

}  // namespace
}  // namespace vistello

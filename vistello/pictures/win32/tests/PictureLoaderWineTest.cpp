// The WIC picture loader and the directory search, on fixture files made by
// make-picture-fixtures.sh into picture-fixtures\ next to this program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FindFileLister.h"
#include "PictureList.h"
#include "WicPictureLoader.h"
#include "win32/Files.h"
#include "win32/Handles.h"

namespace vistello {
namespace {

// The name is resolved against the current directory, so the program must run from the folder that
// holds picture-fixtures. The trailing backslash survives, which lets callers append a file name
// directly. The full path has to fit in MAX_PATH, since n is taken as the length of the string.
std::string FixtureDir() {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA("picture-fixtures\\", MAX_PATH, full, nullptr);
    return std::string(full, n);
}

std::string Fixture(const char* name) { return FixtureDir() + name; }

// 0x00RRGGBB values compared channel by channel.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // The shifts pick blue, green and red in turn; the top byte is not compared. With a tolerance
    // of 12, 0xF50000 is near 0xFF0000 (245 against 255), while 0xF00000 is not (240, off by 15).
    for (int shift : {0, 8, 16}) {
        // The channels become signed ints first, because an unsigned difference below zero would
        // wrap to a huge value.
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// These are pixel values with red in the high byte. A TColor background has its bytes the other
// way round, so blue is 0x0000FF here but 0xFF0000 as a background.
constexpr std::uint32_t kRed = 0xFF0000, kLime = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Samples the middle of each quadrant, away from the seams where JPEG or scaling may blend
// colours. For 64 x 48 these are (16, 12), (48, 12), (16, 36) and (48, 36). The four colours
// differ, so a turned or mirrored picture puts at least two of them in the wrong place.
void ExpectQuadrants(const TPictureBitmap& b, int tolerance, const char* what) {
    SCOPED_TRACE(what);
    const int w = b.Width, h = b.Height;
    // A fatal failure here leaves only this helper, before At reads from a buffer of the wrong
    // size; the calling test carries on.
    ASSERT_EQ(b.Pixels.size(), static_cast<std::size_t>(w) * h);
    EXPECT_TRUE(Near(b.At(w / 4, h / 4), kRed, tolerance));
    EXPECT_TRUE(Near(b.At(3 * w / 4, h / 4), kLime, tolerance));
    EXPECT_TRUE(Near(b.At(w / 4, 3 * h / 4), kBlue, tolerance));
    EXPECT_TRUE(Near(b.At(3 * w / 4, 3 * h / 4), kWhite, tolerance));
    // Two opposite corners catch a picture shifted by a row or column, which the samples in the
    // middle would miss.
    EXPECT_TRUE(Near(b.At(0, 0), kRed, tolerance));
    EXPECT_TRUE(Near(b.At(w - 1, h - 1), kWhite, tolerance));
}

// The lossless formats must match exactly. JPEG may be off by 12 in a channel, and the CMYK file
// by 16, as its colours are also converted to RGB.
TEST(WicPictureLoader, ReadsTheFourFormatsAtNaturalSize) {
    TWicPictureLoader loader;
    const struct {
        const char* file;
        TPictureReader reader;
        int tolerance;
    } cases[] = {
        {"quad.bmp", TPictureReader::Picture, 0},  {"quad8.bmp", TPictureReader::Picture, 0},
        {"quad.gif", TPictureReader::Picture, 0},  {"quad.jpg", TPictureReader::Picture, 12},
        {"quad.tif", TPictureReader::Tiff, 0},  // LZW-compressed
        {"cmyk.jpg", TPictureReader::Picture, 16},
    };
    // One loader reads all the files in turn, so state left over from one load would show up in
    // the next.
    for (const auto& c : cases) {
        TLoadedPicture picture;
        // With false as the third value, a picture smaller than the 640 x 480 box keeps its own
        // size; with true it is enlarged to fill the box.
        ASSERT_TRUE(loader.Load(Fixture(c.file), c.reader, {640, 480, false}, picture)) << c.file;
        EXPECT_EQ(picture.Natural, (TPictureSize{64, 48})) << c.file;
        EXPECT_EQ(picture.Bitmap.Width, 64);
        EXPECT_EQ(picture.Bitmap.Height, 48);
        ExpectQuadrants(picture.Bitmap, c.tolerance, c.file);
    }
}

TEST(WicPictureLoader, ScalesToTheDisplaySize) {
    TWicPictureLoader loader;
    TLoadedPicture picture;
    ASSERT_TRUE(loader.Load(Fixture("big.jpg"), TPictureReader::Picture, {640, 480, false}, picture));
    EXPECT_EQ(picture.Natural, (TPictureSize{1600, 1200}));
    EXPECT_EQ(picture.Bitmap.Width, 640);
    EXPECT_EQ(picture.Bitmap.Height, 480);
    ExpectQuadrants(picture.Bitmap, 12, "big.jpg");
    // Decoded at half its size, the smallest eighth that still covers 640 x 480.
    EXPECT_EQ(loader.LastDecodeSize(), (TPictureSize{800, 600}));

    // Stretching enlarges 64 x 48 ten times. The picture object still holds big.jpg, so the load
    // also has to replace its old contents.
    ASSERT_TRUE(loader.Load(Fixture("quad.tif"), TPictureReader::Tiff, {640, 480, true}, picture));
    EXPECT_EQ(picture.Bitmap.Width, 640);
    EXPECT_EQ(picture.Bitmap.Height, 480);
    ExpectQuadrants(picture.Bitmap, 0, "quad.tif stretched");
}

TEST(WicPictureLoader, AnimatedGifShowsItsFirstFrameAndGreyJpegLoads) {
    TWicPictureLoader loader;
    TLoadedPicture picture;
    ASSERT_TRUE(loader.Load(Fixture("anim.gif"), TPictureReader::Picture, {640, 480, false}, picture));
    EXPECT_EQ(picture.Natural, (TPictureSize{8, 8}));
    // The first frame is red all over, so a pixel drawn from a later frame would fail the exact
    // match.
    for (std::uint32_t p : picture.Bitmap.Pixels) EXPECT_TRUE(Near(p, kRed, 0));

    ASSERT_TRUE(loader.Load(Fixture("gray.jpg"), TPictureReader::Picture, {640, 480, false}, picture));
    EXPECT_EQ(picture.Natural, (TPictureSize{16, 16}));
    // Near checks all three channels, so the single grey value must have been spread to red, green
    // and blue alike.
    EXPECT_TRUE(Near(picture.Bitmap.At(2, 8), 0x000000, 8));
    EXPECT_TRUE(Near(picture.Bitmap.At(13, 8), 0xFFFFFF, 8));
}

TEST(WicPictureLoader, ShrinkingSmoothsInsteadOfPickingPixels) {
    // An 8 x 8 one-pixel checkerboard shown at 4 x 4 is mid grey.
    TWicPictureLoader loader;
    TLoadedPicture picture;
    ASSERT_TRUE(loader.Load(Fixture("board.bmp"), TPictureReader::Picture, {4, 4, false}, picture));
    // The count is settled first, because the loop below would pass without checking anything if
    // the bitmap were empty.
    ASSERT_EQ(picture.Bitmap.Pixels.size(), 16u);
    // Each target pixel covers a 2 x 2 block with two black and two white pixels: 510 / 4 = 127.5.
    // The tolerance of 1 accepts rounding either way, whereas picking single pixels would give
    // pure black or white.
    for (std::uint32_t p : picture.Bitmap.Pixels) EXPECT_TRUE(Near(p, 0x808080, 1));
}

TEST(WicPictureLoader, TransparentPixelsShowTheBackgroundColour) {
    TWicPictureLoader loader(0x00FF0000);  // blue, as 0x00BBGGRR
    TLoadedPicture picture;
    ASSERT_TRUE(loader.Load(Fixture("trans.gif"), TPictureReader::Picture, {640, 480, false}, picture));
    // The first sample lies on a transparent pixel and the second on an opaque one, so the
    // background must fill only the gaps. It comes out as 0x0000FF, with the bytes of the TColor
    // swapped.
    EXPECT_TRUE(Near(picture.Bitmap.At(1, 5), kBlue, 0));
    EXPECT_TRUE(Near(picture.Bitmap.At(8, 5), kRed, 0));
}

TEST(WicPictureLoader, APictureThatWouldVanishIntoTheBackgroundLiesOnABackdropItShowsOn) {
    // Black at 60 % alpha: on black it would be nothing but the background,
    // so it lies on light grey; on white or blue it shows as it is.
    const struct {
        TColor background;    // 0x00BBGGRR
        std::uint32_t pixel;  // 0x00RRGGBB
    } cases[] = {
        {0x000000, 0x4D4D4D},  // 40 % of 0xC0
        {0xFFFFFF, 0x666666},
        {0xFF0000, 0x000066},
    };
    // On white, 40 % of 255 is 102, or 0x66, in each channel. On blue only the blue channel
    // receives it, giving 0x000066. On the grey backdrop 40 % of 192 is 76.8, rounded to 0x4D.
    for (const auto& c : cases) {
        // The second argument admits the further picture types; without it a PNG is refused even
        // behind a picture extension.
        TWicPictureLoader loader(c.background, true);
        TLoadedPicture picture;
        ASSERT_TRUE(loader.Load(Fixture("overlay\\overlay.png"), TPictureReader::Picture, {640, 480, false}, picture));
        for (std::uint32_t p : picture.Bitmap.Pixels) EXPECT_TRUE(Near(p, c.pixel, 2)) << std::hex << c.background;
    }
}

TEST(WicPictureLoader, DamagedMissingAndWrongFilesFail) {
    const std::string dir = Fixture("x.jpg");
    // A folder with a picture's name must fail to load like a damaged file. The result is not
    // checked, because the folder may remain from an earlier test or run.
    CreateDirectoryA(dir.c_str(), nullptr);
    TWicPictureLoader loader;
    const struct {
        const char* file;
        TPictureReader reader;
    } cases[] = {
        {"truncated.jpg", TPictureReader::Picture},  {"empty.jpg", TPictureReader::Picture},
        {"notes.jpg", TPictureReader::Picture},      {"x.jpg", TPictureReader::Picture},
        {"missing.jpg", TPictureReader::Picture},    {"renamed-png.bmp", TPictureReader::Picture},
        {"tiff-named.jpg", TPictureReader::Picture},  // a TIFF is read only by the TIFF reader
        {"quad.jpg", TPictureReader::Tiff},
    };
    // Each case gets a fresh picture, so nothing loaded earlier can influence the outcome.
    for (const auto& c : cases) {
        TLoadedPicture picture;
        EXPECT_FALSE(loader.Load(Fixture(c.file), c.reader, {640, 480, false}, picture)) << c.file;
    }
}

TEST(WicPictureLoader, TurnsJpegAndTiffPicturesUprightByTheirOrientationTag) {
    // orient\N.* hold the quadrant picture stored as orientation N describes.
    TWicPictureLoader loader;
    // The tag defines the values 1 to 8. From 5 on, the stored picture lies on its side, 48 x 64,
    // and turning it upright swaps width and height.
    for (int n = 1; n <= 8; ++n) {
        for (const char* ext : {".jpg", ".tif"}) {
            const std::string file = "orient\\" + std::to_string(n) + ext;
            // ext[1] is the letter after the dot: t for .tif, j for .jpg.
            const bool tiff = ext[1] == 't';
            TLoadedPicture picture;
            ASSERT_TRUE(loader.Load(Fixture(file.c_str()), tiff ? TPictureReader::Tiff : TPictureReader::Picture,
                                    {640, 480, false}, picture))
                << file;
            // The reported tag value is checked apart from the pixels, so a failure shows whether
            // the tag was misread or the turn was wrong.
            EXPECT_EQ(loader.LastOrientation(), n) << file;
            EXPECT_EQ(picture.Natural, (TPictureSize{64, 48})) << file;
            EXPECT_EQ(picture.Bitmap.Width, 64) << file;
            EXPECT_EQ(picture.Bitmap.Height, 48) << file;
            ExpectQuadrants(picture.Bitmap, tiff ? 0 : 12, file.c_str());
        }
    }
}

TEST(WicPictureLoader, TheFirstOfTwoDisagreeingExifSegmentsCounts) {
    // Stored as 6 describes; a second EXIF segment says 3. puzzle-pack turns
    // the same file the same way (puzzle_pack_same_turn_wine_test).
    TWicPictureLoader loader;
    TLoadedPicture picture;
    ASSERT_TRUE(loader.Load(Fixture("orient\\two-exif.jpg"), TPictureReader::Picture, {640, 480, false}, picture));
    EXPECT_EQ(loader.LastOrientation(), 6);
    // The size alone tells the two tags apart: 6 is a quarter turn and makes the stored 48 x 64
    // into 64 x 48, while 3 is a half turn and would leave it 48 x 64.
    EXPECT_EQ(picture.Natural, (TPictureSize{64, 48}));
    ExpectQuadrants(picture.Bitmap, 12, "two-exif.jpg");
}

TEST(WicPictureLoader, ReadsEverythingThroughTheOneOpenFile) {
    // The file is renamed once it is open, and its pointer left at the end:
    // a load that opened it again by name, or read from where the pointer
    // stands, would fail. libjpeg decodes quad.jpg and the tagged JPEG;
    // cmyk.jpg falls back to the imaging component, as do the TIFF and BMP.
    const struct {
        const char* file;
        TPictureReader reader;
        int orientation, tolerance;
    } cases[] = {
        {"quad.jpg", TPictureReader::Picture, 1, 12},      {"cmyk.jpg", TPictureReader::Picture, 1, 16},
        {"orient\\6.jpg", TPictureReader::Picture, 6, 12}, {"orient\\8.tif", TPictureReader::Tiff, 8, 0},
        {"quad.bmp", TPictureReader::Picture, 1, 0},
    };
    TWicPictureLoader loader;
    for (const auto& c : cases) {
        const std::wstring opened = savers::LongPath(Fixture("opened-once"));
        const std::wstring moved = opened + L"-moved";
        // FALSE allows overwriting, so a copy left behind by an interrupted run does not stop the
        // test.
        ASSERT_TRUE(CopyFileW(savers::LongPath(Fixture(c.file)).c_str(), opened.c_str(), FALSE)) << c.file;
        TLoadedPicture picture;
        {
            // FILE_SHARE_DELETE is what permits the rename while the file is open; without it
            // MoveFileExW would fail with a sharing violation. The inner block closes the handle
            // before the file is deleted, so the deletion takes effect at once and the next case
            // can reuse both names.
            const savers::KernelHandle file(CreateFileW(opened.c_str(), GENERIC_READ,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(file) << c.file;
            ASSERT_TRUE(MoveFileExW(opened.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING)) << c.file;
            SetFilePointer(file.Get(), 0, nullptr, FILE_END);
            ASSERT_TRUE(loader.LoadFile(file.Get(), c.reader, {640, 480, false}, picture)) << c.file;
        }
        // Only the new name exists by now, so that is the one to delete.
        DeleteFileW(moved.c_str());
        EXPECT_EQ(loader.LastOrientation(), c.orientation) << c.file;
        EXPECT_EQ(picture.Natural, (TPictureSize{64, 48})) << c.file;
        ExpectQuadrants(picture.Bitmap, c.tolerance, c.file);
    }
}

TEST(WicPictureLoader, ReadsPicturesPastTheOldPathLimit) {
    // A copy of quad.jpg three 100-character folders deep: over 300 characters.
    char full[MAX_PATH];
    // Both arguments are evaluated before the constructor copies anything, so full is already
    // filled when its characters are read.
    std::string folder(full, GetFullPathNameA("long-path-pictures", MAX_PATH, full, nullptr));
    CreateDirectoryA(folder.c_str(), nullptr);
    for (char c : {'a', 'b', 'c'}) {
        // Every level adds a backslash and 100 characters. Three levels add 303, so the path
        // passes 300 wherever the test runs.
        folder += "\\" + std::string(100, c);
        // CreateDirectoryW makes one level at a time, so the folders are created from the outside
        // in. The name goes through LongPath because the deeper levels exceed the ordinary limit.
        CreateDirectoryW(savers::LongPath(folder).c_str(), nullptr);
    }
    const std::string file = folder + "\\quad.jpg";
    ASSERT_GT(file.size(), 300u);
    ASSERT_TRUE(CopyFileW(savers::LongPath(Fixture("quad.jpg")).c_str(), savers::LongPath(file).c_str(), FALSE));
    TWicPictureLoader loader;
    TLoadedPicture picture;
    // The loader is given the plain path, not the LongPath form, so it has to deal with the length
    // itself.
    ASSERT_TRUE(loader.Load(file, TPictureReader::Picture, {640, 480, false}, picture));
    EXPECT_EQ(picture.Natural, (TPictureSize{64, 48}));
    ExpectQuadrants(picture.Bitmap, 12, "deep quad.jpg");
}

TEST(WicPictureLoader, SizingUsesTheUprightSize) {
    // Stored 48 x 64, upright 64 x 48: at most 32 wide gives 32 x 24 (the
    // stored size would give 32 x 43).
    TWicPictureLoader loader;
    for (const char* file : {"orient\\6.jpg", "orient\\8.tif"}) {
        TLoadedPicture picture;
        // Both names have the dot at index 8, so file[9] is the first letter of the extension.
        const TPictureReader reader = file[9] == 't' ? TPictureReader::Tiff : TPictureReader::Picture;
        ASSERT_TRUE(loader.Load(Fixture(file), reader, {32, 480, false}, picture)) << file;
        EXPECT_EQ(picture.Natural, (TPictureSize{64, 48})) << file;
        EXPECT_EQ(picture.Bitmap.Width, 32) << file;
        EXPECT_EQ(picture.Bitmap.Height, 24) << file;
        // The sizing rule is also asked directly, which ties the bitmap's size to DisplaySize: 64
        // x 48 halved to fit a width of 32.
        EXPECT_EQ(TPictureSizing({32, 480, false}).DisplaySize(picture.Natural), (TPictureSize{32, 24}));
        ExpectQuadrants(picture.Bitmap, 16, file);
    }
}

TEST(WicPictureLoader, TagsThatCannotBeAppliedShowThePictureAsStored) {
    TWicPictureLoader loader;
    // 0 and 9 lie just outside the defined range of 1 to 8. Such tags must count as 1, stored
    // upright, and must not make the load fail.
    for (const char* file : {"orient\\tag-0.jpg", "orient\\tag-9.jpg", "orient\\tag-junk.jpg", "quad.jpg"}) {
        TLoadedPicture picture;
        ASSERT_TRUE(loader.Load(Fixture(file), TPictureReader::Picture, {640, 480, false}, picture)) << file;
        EXPECT_EQ(loader.LastOrientation(), 1) << file;
        EXPECT_EQ(picture.Natural, (TPictureSize{64, 48})) << file;
        ExpectQuadrants(picture.Bitmap, 12, file);
    }
}

TEST(FindFileLister, ListsEveryEntryAndFailsOnMissingDirectories) {
    const std::string dir = FixtureDir();
    CreateDirectoryA((dir + "x.jpg").c_str(), nullptr);
    CreateDirectoryA((dir + "sub").c_str(), nullptr);
    CopyFileA((dir + "quad.bmp").c_str(), (dir + "sub\\inner.bmp").c_str(), FALSE);
    TFindFileLister lister;
    // Names are copied into strings, so the checks below do not depend on how long the lister
    // keeps a view valid.
    std::vector<std::string> names;
    EXPECT_TRUE(lister.ListEntries(dir + "*.*", [&](std::string_view n) { names.emplace_back(n); }));
    for (const char* expected : {"quad.bmp", "x.jpg", "sub", "empty.jpg"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // The search stays in the one folder: sub is listed, but the file inside it is not.
    EXPECT_EQ(std::find(names.begin(), names.end(), "inner.bmp"), names.end());
    // A folder that does not exist is reported as a failure, not as a successful listing without
    // entries.
    EXPECT_FALSE(lister.ListEntries(dir + "no-such-dir\\*.*", [](std::string_view) {}));
}

TEST(PictureShowOnWindows, WalksAFixtureDirectory) {
    const std::string dir = FixtureDir();
    // Created here as well, so that the test does not depend on the others having run before it.
    CreateDirectoryA((dir + "x.jpg").c_str(), nullptr);
    TSettings settings;
    settings.AddDirectory({dir, true});
    // The missing folder must add nothing and must not spoil what the first folder gives.
    settings.AddDirectory({dir + "no-such-dir\\", true});
    TFindFileLister lister;
    TPictureList list = BuildPictureList(settings, lister, TPictureListOptions{});
    // The callback supplies random numbers; a constant keeps the test repeatable.
    OrderPictureList(list, soAscending, [](int) { return 0; });
    // A dot sorts before a digit, so quad.tif comes before quad8.bmp. The folder x.jpg is included
    // because of its name and only fails later, when it is loaded.
    const TPictureList expected{
        dir + "anim.gif",      dir + "big.jpg",   dir + "board.bmp",       dir + "cmyk.jpg",       dir + "empty.jpg",
        dir + "gray.jpg",      dir + "notes.jpg", dir + "quad.bmp",        dir + "quad.gif",       dir + "quad.jpg",
        dir + "quad.tif",      dir + "quad8.bmp", dir + "renamed-png.bmp", dir + "tiff-named.jpg", dir + "trans.gif",
        dir + "truncated.jpg", dir + "x.jpg"};
    ASSERT_EQ(list, expected);

    TWicPictureLoader loader;
    TPictureShow show(list, {640, 480, false}, csFileNameOnly);
    std::vector<std::string> captions;
    // One load per entry, failures included: a failed load still moves on and gives a caption of
    // its own.
    for (std::size_t i = 0; i < list.size(); ++i) captions.push_back(*show.LoadNextPicture(loader).Caption.Text);
    EXPECT_EQ(captions, (std::vector<std::string>{"anim", "big", "board", "cmyk", "Error loading empty", "gray",
                                                  "Error loading notes", "quad", "quad", "quad", "quad", "quad8",
                                                  "Error loading renamed-png", "Error loading tiff-named", "trans",
                                                  "Error loading truncated", "Error loading x"}));
    // The last good picture (trans.gif, 10 x 10) is still held after the failures.
    EXPECT_EQ(show.Size(), (TPictureSize{10, 10}));
    // Seventeen loads over seventeen entries bring the index round to the start again.
    EXPECT_EQ(show.PictureIndex(), 0);
}

}  // namespace
}  // namespace vistello

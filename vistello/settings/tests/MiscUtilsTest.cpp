/*
 * Pins down the path and text helpers by example, above all at the edges: empty paths, names that
 * start or end with a dot, and bytes outside ASCII.
 */
#include "MiscUtils.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

TEST(MiscUtils, AddBackslashAppendsOnlyWhenMissing) {
    EXPECT_EQ(AddBackslash("C:\\Pictures"), "C:\\Pictures\\");
    EXPECT_EQ(AddBackslash("C:\\Pictures\\"), "C:\\Pictures\\");
    EXPECT_EQ(AddBackslash("C:\\"), "C:\\");
    // The result is the root of the drive, no longer its current folder.
    EXPECT_EQ(AddBackslash("C:"), "C:\\");
    EXPECT_EQ(AddBackslash(""), "\\");
    EXPECT_EQ(AddBackslash("D:\\a/"), "D:\\a/\\");  // only a backslash counts
}

TEST(MiscUtils, FileNameWithoutExtCutsNameAtFirstDot) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\Trips\\holiday.2019.jpg", "holiday"},
        {"C:\\Trips\\.jpg", ""},
        {"C:\\Trips\\noext", "noext"},
        {"C:\\Some.Dir\\pic.bmp", "pic"},  // dots of the directory part do not count
        {"C:pic.gif", "pic"},              // drive-relative: colon ends the directory part
        {"\\\\server\\share\\A.B.C.TIF", "A"},
        {"plain.jpg", "plain"},
        {"C:\\Trips\\", ""},
        {"", ""},
    };
    // The path is added to the message, since the loop's line would not tell which row failed.
    for (const auto& c : cases) EXPECT_EQ(FileNameWithoutExt(c.path), c.expected) << c.path;
}

TEST(MiscUtils, FileExtensionIsFromLastDotOfName) {
    EXPECT_EQ(FileExtension("C:\\x\\holiday.2019.jpg"), ".jpg");
    EXPECT_EQ(FileExtension("C:\\x.y\\noext"), "");
    EXPECT_EQ(FileExtension("C:\\x\\.jpg"), ".jpg");
    // A trailing dot counts as an extension of one character, unlike no dot at all.
    EXPECT_EQ(FileExtension("C:\\x\\name."), ".");
    EXPECT_EQ(FileExtension("."), ".");
}

TEST(MiscUtils, AsciiUpperCaseLeavesNonAsciiBytesAlone) {
    // '{' comes right after 'z' in ASCII and guards the upper end of the range.
    EXPECT_EQ(AsciiUpperCase("abc.Jpg_z{"), "ABC.JPG_Z{");
    // Latin-1 e-acute and UTF-8 bytes stay as they are.
    EXPECT_EQ(AsciiUpperCase("\xE9t\xC3\xA9"), "\xE9T\xC3\xA9");
    EXPECT_TRUE(SameTextAscii("C:\\Pics\\", "c:\\PICS\\"));
    // The two cases of Latin-1 e-acute stay different, as folding stops at ASCII.
    EXPECT_FALSE(SameTextAscii("\xE9", "\xC9"));
    EXPECT_FALSE(SameTextAscii("ab", "abc"));
}

}  // namespace
}  // namespace vistello

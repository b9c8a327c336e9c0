// The maker's Win32 files under Wine: whole writes through a temporary file
// in the target folder, failures that leave nothing behind, Unicode names.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "MakerSystem.h"
#include "win32/testing/TempFolder.h"

namespace puzzlemaker {
namespace {

using Folder = savers::testing::TempFolder;
using savers::testing::ReadAll;

TEST(Win32Files, WritesAndReplacesWholeFilesWithUnicodeNames) {
    Folder folder;
    Win32Files files;
    const std::string path = folder / L"Bl\u00FCte \u685C.scr";
    files.WriteWhole(path, {1, 2, 3});
    EXPECT_EQ(ReadAll(path), (Bytes{1, 2, 3}));
    Bytes big(3u << 20, 7);
    files.WriteWhole(path, big);
    EXPECT_EQ(ReadAll(path), big);
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"Bl\u00FCte \u685C.scr"});
}

TEST(Win32Files, FailedWritesLeaveNothingBehind) {
    Folder folder;
    Win32Files files;
    try {
        files.WriteWhole(folder / L"missing\\x.scr", {1});
        FAIL() << "wrote into a missing folder";
    } catch (const WriteError& e) {
        EXPECT_EQ(e.Failure(), WriteFailure::Other);
        EXPECT_STRNE(e.what(), "");
    }
    // A folder in the way of the rename.
    const std::string blocked = folder / L"taken.scr";
    ASSERT_TRUE(CreateDirectoryW(savers::Widen(blocked).c_str(), nullptr));
    EXPECT_THROW(files.WriteWhole(blocked, {1}), WriteError);
    RemoveDirectoryW(savers::Widen(blocked).c_str());
    EXPECT_TRUE(folder.Names().empty());
}

// The temporary file beside a target near 260 characters is past the old
// limit; the save works all the same, and a failure there says why.
TEST(Win32Files, SavesATargetNearTheOldPathLimit) {
    Folder folder;
    Win32Files files;
    const std::string root = folder / L"";
    ASSERT_LT(root.size(), 150u);
    const std::string inner = root + std::string(200 - root.size(), 'f');
    ASSERT_TRUE(CreateDirectoryW(savers::Widen(inner).c_str(), nullptr));
    const std::string target = inner + "\\" + std::string(258 - inner.size() - 1 - 4, 'n') + ".scr";
    ASSERT_EQ(target.size(), 258u);
    files.WriteWhole(target, {4, 5, 6});
    EXPECT_EQ(ReadAll(target), (Bytes{4, 5, 6}));
    EXPECT_TRUE(DeleteFileW(savers::Widen(target).c_str()));

    const std::string missing = inner + "\\gone\\" + std::string(60, 'n') + ".scr";
    try {
        files.WriteWhole(missing, {1});
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const WriteError& e) {
        EXPECT_STREQ(e.what(), "No such file or directory");
    }
    EXPECT_TRUE(RemoveDirectoryW(savers::Widen(inner).c_str()));
}

TEST(Win32Files, ReplacingAFileInUseIsRefusedAndKeepsIt) {
    Folder folder;
    Win32Files files;
    const std::string path = folder / L"in use.scr";
    files.WriteWhole(path, {1, 2});
    // Open without sharing, as a running program holds its file.
    savers::KernelHandle held(
        CreateFileW(savers::Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    try {
        files.WriteWhole(path, {3, 4, 5});
        ADD_FAILURE() << "replaced a file in use";
    } catch (const WriteError& e) {
        EXPECT_EQ(e.Failure(), WriteFailure::Refused) << e.what();
    }
    held.Reset();
    EXPECT_EQ(ReadAll(path), (Bytes{1, 2}));
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"in use.scr"});
}

TEST(Win32Files, TemporaryNamesAreNewAndRemovable) {
    Win32Files files;
    const std::string one = files.TemporaryName(".scr"), two = files.TemporaryName(".scr");
    EXPECT_NE(one, two);
    EXPECT_EQ(one.substr(one.size() - 4), ".scr");
    files.WriteWhole(one, {9});
    EXPECT_EQ(ReadAll(one), Bytes{9});
    files.Remove(one);
    EXPECT_EQ(GetFileAttributesW(savers::Widen(one).c_str()), INVALID_FILE_ATTRIBUTES);
    files.Remove(two);  // never made: quietly nothing
}

// The installer's folder under the user's local application data, made
// when missing (as for programs from the zip) and found again.
TEST(Win32Files, TheScreenSaverFolderIsBesideTheInstalledSavers) {
    wchar_t local[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)));
    const std::wstring expected = std::wstring(local) + L"\\Programs\\Savers";
    const std::wstring programs = std::wstring(local) + L"\\Programs";
    const bool hadPrograms = GetFileAttributesW(programs.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool hadSavers = GetFileAttributesW(expected.c_str()) != INVALID_FILE_ATTRIBUTES;
    Win32Files files;
    const std::string folder = files.ScreenSaverFolder();
    EXPECT_EQ(savers::Widen(folder), expected);
    EXPECT_NE(GetFileAttributesW(expected.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(files.ScreenSaverFolder(), folder);
    const std::string copy = folder + "\\Bl\u00FCte.scr";
    files.WriteWhole(copy, {7, 8});
    EXPECT_EQ(ReadAll(copy), (Bytes{7, 8}));
    files.Remove(copy);
    if (!hadSavers) RemoveDirectoryW(expected.c_str());
    if (!hadPrograms) RemoveDirectoryW(programs.c_str());
}

TEST(Win32ProgramRunner, ReportsAProgramThatCannotStart) {
    Win32ProgramRunner runner;
    EXPECT_THROW(runner.RunAndWait("C:\\no\\such\\program.scr", "/s"), std::runtime_error);
}

}  // namespace
}  // namespace puzzlemaker

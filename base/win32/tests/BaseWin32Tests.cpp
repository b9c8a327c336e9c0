// The Windows base under Wine: text, resources, long names, the atomic
// writer's replace-or-nothing and the reasons its failures give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "common/TextEncoding.h"
#include "win32/Com.h"
#include "common/Readme.h"
#include "win32/Files.h"
#include "win32/Folders.h"
#include "win32/Resource.h"
#include "win32/Text.h"
#include "win32/testing/TempFolder.h"

namespace savers {
namespace {

using testing::ReadAll;
using Folder = testing::TempFolder;

using Bytes = std::vector<std::uint8_t>;

// A failed write comes out as a FileError, which the failure tests below catch.
void Write(const std::string& path, const Bytes& data) { WriteFileAtomically(path, data.data(), data.size()); }

TEST(Text, ConvertsBetweenUtf8AndUtf16) {
    // Covers UTF-8 forms of one to four bytes; the four-byte U+1F338 becomes two units in UTF-16.
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F \xE6\xA1\x9C \xF0\x9F\x8C\xB8 & \xE2\x99\xA5";
    const std::wstring utf16 = L"Gr\u00FC\u00DF \u685C \U0001F338 & \u2665";
    EXPECT_EQ(Widen(utf8), utf16);
    EXPECT_EQ(Narrow(utf16), utf8);
    EXPECT_EQ(Widen(""), L"");
    EXPECT_EQ(Narrow(L""), "");
    EXPECT_EQ(Widen(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));  // embedded zeros kept
    EXPECT_EQ(Widen("bad \xFF end"), L"bad \uFFFD end");
    EXPECT_EQ(WidenAnsi("plain"), L"plain");
}

TEST(Text, FixedBuffersNeverTakeHalfASurrogatePair) {
    struct Case {
        std::wstring text;
        std::size_t capacity;
        std::wstring kept;
    };
    // The capacity includes the terminating zero, so 4 leaves room for three units of "Arial".
    const Case cases[] = {
        {L"Arial", 32, L"Arial"},
        {L"Arial", 4, L"Ari"},
        {L"ab\U0001F338", 5, L"ab\U0001F338"},  // the pair fits exactly
        {L"ab\U0001F338", 4, L"ab"},            // only its high half would fit
        {L"\U0001F338x", 2, L""},
        {L"abc", 1, L""},
        {L"", 8, L""},
    };
    for (const Case& c : cases) {
        // The filler is not zero, so a terminator that was never written cannot pass unnoticed.
        std::vector<wchar_t> buffer(c.capacity, L'#');
        CopyWholeCharacters(buffer.data(), buffer.size(), c.text);
        EXPECT_EQ(std::wstring(buffer.data()), c.kept) << c.capacity;
    }
    // A face name as long as LOGFONT holds, its last character outside the BMP.
    LOGFONTW font{};
    // 30 letters and a two-unit pair make 32 units, but only 31 fit beside the zero. The cut would
    // fall inside the pair, so just the 30 letters remain.
    const std::wstring face = std::wstring(LF_FACESIZE - 2, L'a') + L"\U0001F338";
    CopyWholeCharacters(font.lfFaceName, LF_FACESIZE, face);
    EXPECT_EQ(Narrow(font.lfFaceName), std::string(LF_FACESIZE - 2, 'a'));
}

// The test prefix runs with the western code page, so the system's converter
// and the base's platform-free Windows-1252 table must agree on every byte,
// the five the code page leaves undefined included.
TEST(Text, TheBaseWindows1252TableIsTheSystemsOwn) {
    // Checked first because the comparison only holds under this code page.
    ASSERT_EQ(GetACP(), 1252u);
    std::string all;
    // The counter is an int, as an 8-bit one could never reach 256 and end the loop.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::u16string table = Windows1252ToUtf16(all);
    const std::wstring system = WidenAnsi(all);
    // wchar_t and char16_t are different types of the same width on Windows, so the units are
    // copied across before they are compared.
    EXPECT_EQ(std::u16string(system.begin(), system.end()), table);
    // The way back must give the same 256 bytes, the zero byte among them.
    EXPECT_EQ(NarrowAnsiExactly(system), all);
}

TEST(Text, NarrowAnsiExactlyRefusesWhatTheCodePageLacks) {
    // The expected text is split after \x80 because a hex escape swallows every hex digit that
    // follows, and the 5 would become part of it.
    EXPECT_EQ(NarrowAnsiExactly(L"Caf\u00E9 \u20AC5"),
              "Caf\xE9 \x80"
              "5");
    // Empty text is a success with an empty result; nullopt is kept for text that cannot be
    // converted.
    EXPECT_EQ(NarrowAnsiExactly(L""), "");
    EXPECT_EQ(NarrowAnsiExactly(L"\u0416"), std::nullopt);
    EXPECT_EQ(NarrowAnsiExactly(L"\u0100"), std::nullopt);  // no best fit: not "A"
    EXPECT_EQ(NarrowAnsiExactly(L"\U0001F600"), std::nullopt);
}

TEST(Resources, MissingResourcesAreEmpty) {
    // First an unknown id, then an unknown type.
    EXPECT_TRUE(ResourceBytes(nullptr, 4242).empty());
    EXPECT_TRUE(ResourceBytes(nullptr, 1, MAKEINTRESOURCEW(4242)).empty());
}

TEST(Com, ScopeAndPointerReleaseWhatTheyHold) {
    // Declared before the pointers and so destroyed after them: no interface is left to release
    // once the scope has ended.
    ComScope com(COINIT_MULTITHREADED);
    ASSERT_TRUE(com.Ok());
    ComRef<IUnknown> object;
    // This class comes with COM itself, so the test needs no component of its own.
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                           object.PutVoid())));
    EXPECT_TRUE(object);
    ComRef<IUnknown> moved = std::move(object);
    EXPECT_FALSE(object);
    EXPECT_TRUE(moved);
    moved.Reset();
    EXPECT_FALSE(moved);
}

TEST(Folders, ThePicturesFolderExistsWithoutATrailingBackslash) {
    const std::string folder = PicturesFolder();
    // An assertion, since back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    const DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without this check a missing folder would pass
    // the directory test below.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(LongPath, LongNamesGetTheExtendedFormShortOnesStay) {
    EXPECT_EQ(LongPath(std::wstring_view(L"C:\\short\\name.txt")), L"C:\\short\\name.txt");
    EXPECT_EQ(LongPath(std::wstring_view(L"relative.txt")), L"relative.txt");
    EXPECT_EQ(LongPath(std::wstring_view(L"")), L"");
    // 3 + 300 + 6 = 309 characters, past the classic limit of 260 (MAX_PATH).
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\x.txt";
    EXPECT_EQ(LongPath(std::wstring_view(deep)), L"\\\\?\\" + deep);
    EXPECT_EQ(LongPath(std::wstring_view(L"C:\\a\\..\\" + std::wstring(300, L'd'))),
              L"\\\\?\\C:\\" + std::wstring(300, L'd'));
    const std::wstring share = L"\\\\server\\share\\" + std::wstring(300, L's');
    EXPECT_EQ(LongPath(std::wstring_view(share)), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L's'));
    // A name that already has the prefix must not get a second one.
    EXPECT_EQ(LongPath(std::wstring_view(L"\\\\?\\" + deep)), L"\\\\?\\" + deep);
    EXPECT_EQ(LongPath(std::string_view("C:\\Bl\xC3\xBCte.jpg")), L"C:\\Bl\u00FCte.jpg");
}

TEST(AtomicFile, WritesAndReplacesWholeFilesWithUnicodeNames) {
    Folder folder;
    const std::string path = folder / L"Bl\u00FCte \u685C.scr";
    Write(path, {1, 2, 3});
    EXPECT_EQ(ReadAll(path), (Bytes{1, 2, 3}));
    Bytes big(3u << 20, 7);
    Write(path, big);
    EXPECT_EQ(ReadAll(path), big);
    // An empty file replaces one of 3 MiB, so nothing of the old contents or length may remain.
    Write(path, {});
    EXPECT_EQ(ReadAll(path), Bytes{});
    // Only the target is listed: the three writes left no temporary file beside it.
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"Bl\u00FCte \u685C.scr"});
}

TEST(AtomicFile, WorksInAFolderPastTheOldPathLimit) {
    Folder folder;
    // Three nested folders of 100 characters: the file's name is over 300.
    std::wstring sub;
    for (int i = 0; i < 3; ++i) {
        // Each name stays below the 255 characters allowed for one path component; only the whole
        // path is too long. Every level is created in turn, as CreateDirectoryW makes just the
        // last one.
        sub += (sub.empty() ? L"" : L"\\") + std::wstring(99, static_cast<wchar_t>(L'a' + i)) + L"\u00E9";
        ASSERT_TRUE(CreateDirectoryW(LongPath(folder.Path() + L"\\" + sub).c_str(), nullptr)) << GetLastError();
    }
    const std::string path = folder / (sub + L"\\long \u65E5.scr");
    ASSERT_GT(Widen(path).size(), 300u);
    Write(path, {4, 5});
    // The first write creates the file, this one replaces it, so both ways are tried with a long
    // path.
    Write(path, {6, 7, 8});
    EXPECT_EQ(ReadAll(path), (Bytes{6, 7, 8}));
    EXPECT_EQ(folder.Names(sub), std::vector<std::wstring>{L"long \u65E5.scr"});
}

TEST(AtomicFile, ARefusedReplaceKeepsTheOldFile) {
    Folder folder;
    const std::string path = folder / L"in use.scr";
    Write(path, {1, 2});
    // Open without sharing, as a running program holds its file.
    KernelHandle held(CreateFileW(Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    try {
        Write(path, {3, 4, 5});
        ADD_FAILURE() << "replaced a file in use";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.Code() == ERROR_SHARING_VIOLATION || e.Code() == ERROR_ACCESS_DENIED) << e.Code();
        EXPECT_STREQ(e.what(), ErrorReason(e.Code()).c_str());
    }
    // ReadAll opens the file itself and would be refused while this unshared handle is open.
    held.Reset();
    EXPECT_EQ(ReadAll(path), (Bytes{1, 2}));
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"in use.scr"});
}

TEST(AtomicFile, FailuresLeaveNothingBehindAndSayWhy) {
    Folder folder;
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing folder", folder / L"missing\\x.scr", "No such file or directory"},
        {"a folder in the way", folder / L"taken.scr", "Is a directory"},
    };
    // The cases hold only path strings, so the folder that blocks the second one can be made after
    // them.
    ASSERT_TRUE(CreateDirectoryW(Widen(folder / L"taken.scr").c_str(), nullptr));
    for (const auto& c : cases) {
        try {
            Write(c.path, {1});
            ADD_FAILURE() << c.what;
        } catch (const FileError& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.what;
        }
    }
    // Names lists files and leaves out folders, so taken.scr itself does not count here.
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_TRUE(folder.Names(L"taken.scr").empty());

    // Dropped without Commit: the target is untouched, the temporary file gone.
    const std::string kept = folder / L"kept.scr";
    Write(kept, {9});
    {
        AtomicFile file(kept);
        file.Write("abc", 3);
        // One comparison proves two things: the temporary file exists and is no folder. For a
        // missing file the attributes would be all ones, with the directory bit set.
        EXPECT_EQ(GetFileAttributesW(file.TemporaryPath().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
    EXPECT_EQ(ReadAll(kept), Bytes{9});
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"kept.scr"});
}

TEST(ErrorReason, CommonFailuresReadAsWordsOthersAsTheSystemSaysThem) {
    const struct {
        DWORD code;
        const char* reason;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "No such file or directory"},
        {ERROR_PATH_NOT_FOUND, "No such file or directory"},
        {ERROR_ACCESS_DENIED, "Permission denied"},
        {ERROR_SHARING_VIOLATION, "The file is in use by another program"},
        {ERROR_DISK_FULL, "No space left on device"},
        {ERROR_FILE_EXISTS, "File exists"},
        {ERROR_FILENAME_EXCED_RANGE, "The path is too long"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorReason(c.code), c.reason) << c.code;
    // Anything else: the system's text, not a made-up catch-all.
    const std::string other = ErrorReason(ERROR_NOT_READY);
    EXPECT_FALSE(other.empty());
    EXPECT_EQ(other.find("Input/output"), std::string::npos);
    // System messages usually end with a full stop and a line break; neither may be left in the
    // reason.
    EXPECT_NE(other.back(), '.');
    EXPECT_NE(other.back(), '\n');
    // A code without a system text is given as a decimal number: 0x2FFFFFFF is 805306367.
    EXPECT_EQ(ErrorReason(0x2FFFFFFF), "Windows error 805306367");
}

// The read-me beside the program comes first; without one beside it or
// installed there is no page.
TEST(Folders, TheReadmePageIsTheOneBesideTheProgramAsALocalPage) {
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring folder = own;
    // Cutting at the last backslash drops it together with the program's file name.
    folder.resize(folder.find_last_of(L'\\'));
    EXPECT_EQ(ProgramFolder(), Narrow(folder));
    const std::string installed = InstalledSaversFolder();
    // The ending is 16 characters long: 9 for \Programs and 7 for \Savers.
    EXPECT_EQ(installed.substr(installed.size() - 16), "\\Programs\\Savers");
    EXPECT_NE(installed.find("\\AppData\\Local\\"), std::string::npos) << installed;

    const std::wstring readme = folder + L"\\README.txt";
    // Stops the test if a read-me is already there, because the steps below would overwrite and
    // delete it.
    ASSERT_EQ(GetFileAttributesW(readme.c_str()), INVALID_FILE_ATTRIBUTES);
    const std::string installedReadme = installed + "\\README.txt";
    // The programs may be installed on the machine that runs the test, so the expected page is
    // worked out instead of fixed.
    const bool installedHasOne = GetFileAttributesW(Widen(installedReadme).c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(ReadmePage(), installedHasOne ? FileAddress(installedReadme) : std::string());
    WriteFileAtomically(Narrow(readme), "read me", 7);
    // Holds even when the installed folder has a read-me as well: the one beside the program wins.
    EXPECT_EQ(ReadmePage(), FileAddress(Narrow(readme)));
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(ReadmePage().rfind("file:///", 0), 0u);
    // Left in place, the file would make the next run stop at the assertion above.
    DeleteFileW(readme.c_str());
}

}  // namespace
}  // namespace savers

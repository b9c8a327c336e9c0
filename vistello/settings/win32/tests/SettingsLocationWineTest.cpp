// The INI store against the system's own profile functions, under Wine:
// whatever the profile functions read from a file, our reader must read the
// same, and a file we save must read back through them unchanged.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "IniEncoding.h"
#include "IniFile.h"
#include "MiscUtils.h"
#include "SettingsPrinter.h"
#include "unitSettings.h"
#include "win32/SettingsLocation.h"
#include "win32/Handles.h"

namespace vistello {
namespace {

// The default handed to the profile functions, so that a missing key and a key with an empty value
// give different results. No fixture contains this text.
constexpr const char* kMissing = "\x7f<missing>";

// The folder may exist from an earlier run, so the result of creating it is ignored. The path ends
// in a backslash, and callers append a file name directly.
std::string TempFolder() {
    char buffer[MAX_PATH + 1] = {};
    GetTempPathA(sizeof buffer, buffer);
    std::string folder = std::string(buffer) + "vistello-settings-test\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// A fresh file name for every use, so the profile functions' cache never
// hands out an earlier file's contents.
std::string FreshPath() {
    static int counter = 0;
    // The process id keeps parallel runs apart and the counter the cases within one run. The file
    // is deleted in case an earlier process with the same id left one.
    std::string path =
        TempFolder() + "case" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter) + ".ini";
    DeleteFileA(path.c_str());
    return path;
}

void WriteRaw(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal assertion returns from this helper only; the calling test is marked as failed but
    // goes on.
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string ReadRaw(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as empty, just like a file of zero bytes.
    if (!file) return bytes;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

std::string ProfileString(const std::string& section, const std::string& key, const std::string& path) {
    // The function cuts values to the buffer, so at most 1023 characters come back. The test that
    // compares them cuts its own value to the same length.
    char buffer[1024];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buffer, sizeof buffer, path.c_str());
    return buffer;
}

std::vector<std::string> SplitList(const std::vector<char>& buffer) {
    std::vector<std::string> names;
    // The profile functions return names one after another, each ended by a zero, with an empty
    // string after the last. Both callers pass zero-filled buffers, so the walk also ends at once
    // when nothing was stored.
    for (const char* p = buffer.data(); *p; p += std::char_traits<char>::length(p) + 1) names.emplace_back(p);
    return names;
}

std::vector<std::string> ProfileKeyNames(const std::string& section, const std::string& path) {
    // A null key name asks for the list of the section's keys. The buffer size must match the
    // limit given to ReadKeyNames in the fixture test, since both sides then cut a long list at
    // the same place.
    std::vector<char> buffer(8192, '\0');
    GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                             path.c_str());
    return SplitList(buffer);
}

std::vector<std::string> ProfileSectionNames(const std::string& path) {
    std::vector<char> buffer(65536, '\0');
    GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    return SplitList(buffer);
}

// LoadSettings written the plain way, on the profile functions.
TSettings LoadThroughProfile(const std::string& path) {
    // Takes the value as text and leaves the conversion to StrToIntDef, so the "$" and "0x" forms
    // and the range check follow the store's own rule. A missing key reads as empty text, which
    // gives the default.
    auto integer = [&](const char* section, const std::string& key, std::int32_t def) {
        char buffer[1024];
        GetPrivateProfileStringA(section, key.c_str(), "", buffer, sizeof buffer, path.c_str());
        return StrToIntDef(buffer, def);
    };
    auto code = [&](const char* key, int highest) {
        std::int32_t value = integer("Options", key, 0);
        // A number outside the list falls back to the first choice: with a highest code of 5, "7"
        // gives 0, and so does "-1", while "2" stays 2.
        return value >= 1 && value <= highest ? value : 0;
    };
    // Only the fields set below come from the file; subfolders, picture types, every monitor and
    // the options after them keep their defaults. Comparing the result with LoadSettings therefore
    // works only for files that lack those keys, as the fixtures do.
    TSettings s;
    s.SetBackgroundColor(static_cast<TColor>(integer("Options", "Background Color", 0)));
    s.SetCaptionPlacement(static_cast<TCaptionPlacement>(code("Caption Placement", 5)));
    s.SetCaptionStyle(static_cast<TCaptionStyle>(code("Caption Style", 2)));
    // The key is the directory and the value its check mark. A value that is no number counts as
    // checked through the default 1: "yes" and an empty value give true, "0" and "0x0" give false.
    for (const std::string& name : ProfileKeyNames("Directories", path))
        s.AddDirectory(TDirSelection{SystemAnsiCodePage().ToUtf8(name), integer("Directories", name, 1) != 0});
    s.SetDisplayStyle(static_cast<TDisplayStyle>(code("Display Style", 4)));
    s.SetDisplayTime(integer("Options", "Display Time", 10));
    // The number is read as signed and then reinterpreted, so "-1" in the file is the colour
    // 0xFFFFFFFF.
    s.SetFontColor(static_cast<TColor>(integer("Options", "Font Color", 0xFFFFFF)));
    char face[1024];
    GetPrivateProfileStringA("Options", "Font Face", "Arial", face, sizeof face, path.c_str());
    s.SetFontFace(SystemAnsiCodePage().ToUtf8(face));  // the store's names are UTF-8
    s.SetFontSize(integer("Options", "Font Size", 12));
    s.SetFontStyle(static_cast<TFontStyleCode>(code("Font Style", 3)));
    s.SetMaxHeight(integer("Options", "Max. Height", 480));
    s.SetMaxWidth(integer("Options", "Max. Width", 640));
    s.SetSortOrder(static_cast<TSortOrder>(code("Sort Order", 2)));
    s.SetStretchToMax(integer("Options", "Stretch To Max.", 0) != 0);
    return s;
}

// SaveSettings written the plain way, on the profile functions.
void SaveThroughProfile(const TSettings& s, const std::string& path) {
    // A null key removes the whole section. Clearing them all first leaves only what is put below,
    // as SaveSettings does.
    for (const std::string& section : ProfileSectionNames(path))
        WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path.c_str());
    auto put = [&](const char* section, const std::string& key, const std::string& value) {
        ASSERT_TRUE(WritePrivateProfileStringA(section, key.c_str(), value.c_str(), path.c_str()));
    };
    auto num = [](std::int64_t v) { return std::to_string(v); };
    // Colours are written as signed 32-bit numbers, because the reader takes no decimal above
    // 2147483647: 0xFFFFFFFF goes out as "-1" and comes back the same, while "4294967295" would
    // read as the default.
    put("Options", "Background Color", num(static_cast<std::int32_t>(s.GetBackgroundColor())));
    put("Options", "Caption Placement", num(s.GetCaptionPlacement()));
    put("Options", "Caption Style", num(s.GetCaptionStyle()));
    // These puts sit between two groups of options, yet the file does not interleave them: a key
    // is added to its section where that already stands. With no directories, no such section is
    // created.
    for (int i = 1; i <= s.GetDirectoryCount(); ++i)
        put("Directories", s.GetDirectory(i).Path, s.GetDirectory(i).Checked ? "1" : "0");
    put("Options", "Display Style", num(s.GetDisplayStyle()));
    put("Options", "Display Time", num(s.GetDisplayTime()));
    put("Options", "Font Color", num(static_cast<std::int32_t>(s.GetFontColor())));
    put("Options", "Font Face", s.GetFontFace());
    put("Options", "Font Size", num(s.GetFontSize()));
    put("Options", "Font Style", num(s.GetFontStyle()));
    put("Options", "Max. Height", num(s.GetMaxHeight()));
    put("Options", "Max. Width", num(s.GetMaxWidth()));
    put("Options", "Sort Order", num(s.GetSortOrder()));
    put("Options", "Stretch To Max.", s.GetStretchToMax() ? "1" : "0");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());  // flush the cache
}

// Brings both files to a comparable form: carriage returns at line ends and empty lines are
// dropped, so only the order and the text of the remaining lines count.
std::vector<std::string> NonBlankLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Generates directory entries of a chosen length, where every third one, starting with the first,
// is unchecked. A length of 12 turns "C:\D0\" into "C:\xxxxxxD0\": the filler goes in after the
// drive, and the number keeps the names distinct.
std::string ManyDirectories(int count, int nameLength) {
    std::string text = "[Directories]\r\n";
    for (int i = 0; i < count; ++i) {
        std::string name = "C:\\D" + std::to_string(i) + "\\";
        // The lower bound of zero matters: a name already longer than asked would give a negative
        // count, which becomes a huge one as size_t.
        name.insert(
            3, std::string(static_cast<std::size_t>(std::max(0, nameLength - static_cast<int>(name.size()))), 'x'));
        text += name + "=" + std::to_string(i % 3 == 0 ? 0 : 1) + "\r\n";
    }
    return text;
}

struct Fixture {
    const char* name;
    std::string text;
};

// Each entry is the raw content of a file. The last three press on different limits: 250 names of
// 12 characters take 3250 bytes with their terminators, so they fit the 8192-byte key list and
// meet MaxDirectories instead, while 150 names of 100 characters take 15150 bytes and overflow the
// list before 200 entries are reached. The 10000 short names exceed both.
std::vector<Fixture> Fixtures() {
    return {
        {"factory",
         "[Options]\r\nBackground Color=0\r\nCaption Placement=0\r\nCaption Style=0\r\nDisplay Style=0\r\n"
         "Display Time=10\r\nFont Color=16777215\r\nFont Face=Arial\r\nFont Size=12\r\nFont Style=0\r\n"
         "Max. Height=480\r\nMax. Width=640\r\nSort Order=0\r\nStretch To Max.=0\r\n"
         "[Directories]\r\nC:\\PICTURES\\=1\r\n"},
        {"letter case",
         "[options]\r\nbackground COLOR=255\r\nDISPLAY TIME=0x1E\r\n[DIRECTORIES]\r\n"
         "C:\\Pics\\=1\r\nc:\\PICS\\=0\r\nD:\\x\\=0\r\n"},
        {"duplicates",
         "[Options]\r\nDisplay Time=5\r\nDisplay Time=7\r\n[Directories]\r\nC:\\A\\=0\r\n"
         "C:\\A\\=1\r\n[Options]\r\nFont Size=30\r\nDisplay Time=9\r\n[Directories]\r\nC:\\B\\=1\r\n"},
        {"equals sign", "[Directories]\r\nC:\\a=b\\=0\r\nC:\\c\\ = 0 \r\n=1\r\n C:\\lead\\=0\r\n"},
        {"blank lines and comments",
         "; written by hand\r\n\r\n  \r\n[Options]\r\n; Display Time=3\r\n\r\nDisplay Time = 20 \r\n"
         "# Font Size=9\r\nno equals sign here\r\n\t Font Size\t=\t14\r\n\r\n[Directories]\r\n;C:\\hidden\\=1\r\n"
         "C:\\shown\\=0\r\nbare line\r\n\r\n"},
        {"extra section", "[Fonts]\r\nFont Face=Wrong\r\n[Options]\r\nFont Face=Courier New\r\n[Extra]\r\nx=1\r\n"},
        {"quotes",
         "[Options]\r\nFont Face=\"Times New Roman\"\r\nDisplay Time='12'\r\nFont Size=\"14\r\n"
         "Max. Width=\"\"\r\nMax. Height='\"\r\n[Directories]\r\nC:\\q\\=\"0\"\r\n\"C:\\r\\\"=0\r\n"},
        {"odd headers",
         "[ Options ]\r\nDisplay Time=11\r\n[Directories\r\nC:\\x\\=0\r\n[Directories]junk\r\n"
         "C:\\y\\=0\r\n[]\r\nMax. Width=1\r\n"},
        {"numbers",
         "[Options]\r\nBackground Color=$FF\r\nCaption Placement=7\r\nCaption Style= 2\r\n"
         "Display Style=-1\r\nDisplay Time=0x\r\nFont Color=99999999999\r\nFont Size=+\r\n"
         "Font Style=-0\r\nMax. Height=$\r\nMax. Width=0\r\nSort Order=2 \r\nStretch To Max.=yes\r\n"
         "[Directories]\r\nC:\\yes\\=yes\r\nC:\\empty\\=\r\nC:\\zero\\=0\r\nC:\\hex\\=0x0\r\n"},
        {"hand edited",
         "before=0\r\n[Options]\r\n  Display Time =  20  \r\n; Font Size=9\r\n# Max. Width=3\r\n"
         "no equals\r\nFont Face=\"Times New Roman\"\r\nQuoted='x\r\nEmpty=\r\n[Directories\r\n"
         "C:\\in options\\=1\r\n[ Directories ]junk\r\nC:\\a\\=1\r\n=1\r\nC:\\b\\=0\r\n[]\r\n"
         "hidden=1\r\n[options]\r\nDisplay Time=99\r\n"},
        {"unix line ends", "[Options]\nDisplay Time=44\n[Directories]\nC:\\u\\=0\n"},
        {"no final line end", "[Options]\r\nDisplay Time=45"},
        {"long line", "[Options]\r\nFont Face=" + std::string(100000, 'F') +
                          "\r\nDisplay Time=46\r\n[Directories]\r\n" + "C:\\" + std::string(3000, 'L') + "\\=0\r\n"},
        {"binary bytes",
         std::string("[Options]\r\n\x01\x02\xff\xfe=\x80\r\nDisplay Time=\x9f\r\n\xc3\xa9t\xc3\xa9=1\r\n"
                     "Font Face=Caf\xe9\r\n[Directories]\r\nC:\\\xe9t\xe9\\=0\r\n")},
        {"250 directories", ManyDirectories(250, 12)},
        {"names beyond the key buffer", ManyDirectories(150, 100)},
        {"10000 directories", ManyDirectories(10000, 10)},
    };
}

// Holds no state of its own; each run gets one fixture and makes its own file.
class ProfileInterop : public ::testing::TestWithParam<Fixture> {};

TEST_P(ProfileInterop, ReadsWhatTheProfileFunctionsRead) {
    const Fixture& fixture = GetParam();
    const std::string path = FreshPath();
    WriteRaw(path, fixture.text);
    // Our reader gets the bytes directly while the profile functions get the file, so the first
    // part of the test compares the parsing alone. LoadSettings with its decoding comes in at the
    // end.
    const IniFile ini(fixture.text);

    EXPECT_EQ(ini.SectionNames(), ProfileSectionNames(path));

    std::vector<std::string> sections = ini.SectionNames();
    // Besides the sections found, the lookup is tried with another letter case, a name that no
    // fixture has, and the empty name, which the "[]" headers put to the test.
    for (const char* extra : {"Options", "Directories", "OPTIONS", "Nope", ""}) sections.push_back(extra);
    for (const std::string& section : sections) {
        std::vector<std::string> keys = ini.ReadKeyNames(section, 8192);
        EXPECT_EQ(keys, ProfileKeyNames(section, path)) << "section [" << section << "]";
        // The full lists were compared above; the cut only bounds the number of value lookups for
        // the fixtures with many directories.
        if (keys.size() > 300) keys.resize(300);
        // These keys are asked of every section, so that misses are compared too. Among them are
        // another letter case, blanks around the name, commented-out lines and lines without an
        // equals sign.
        for (const char* known : {"Display Time",
                                  "display time",
                                  " Font Size ",
                                  "Font Face",
                                  "Max. Width",
                                  "Max. Height",
                                  "C:\\a",
                                  "C:\\hidden\\",
                                  "; Display Time",
                                  ";C:\\hidden\\",
                                  "no equals sign here",
                                  "bare line",
                                  "",
                                  "x",
                                  "; Font Size",
                                  "# Max. Width",
                                  "Quoted",
                                  "Empty",
                                  "hidden",
                                  "before"})
            keys.push_back(known);
        for (const std::string& key : keys) {
            // A key our reader lacks becomes the same marker that the profile function returns as
            // its default, so both sides must agree on what is missing.
            std::string ours = ini.ReadString(section, key).value_or(kMissing);
            // ProfileString returns no more than 1023 characters; without the same cut here the
            // 100000-character font face could not compare equal.
            if (ours.size() > 1023) ours.resize(1023);
            EXPECT_EQ(ours, ProfileString(section, key, path)) << "[" << section << "] " << key;
        }
    }

    TSettings ours;
    SettingsLocation location{path, "", {}};
    // LoadThroughProfile decodes names with the system's code page, so ours must too, or bytes
    // such as 0xE9 could come out as different characters.
    location.CodePage = &SystemAnsiCodePage();
    LoadSettings(ours, location);
    EXPECT_EQ(ours, LoadThroughProfile(path));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ProfileInterop, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                             // GoogleTest allows only letters, digits and underscores in a test's
                             // name, so "250 directories" becomes "250_directories".
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A record for round trips in which each field set here differs from its default. The codes are
// the highest of their lists, and the numbers include a negative one, zero and the largest 32-bit
// value. The text is plain ASCII. The newer options stay at their defaults because the two profile
// helpers do not handle them.
TSettings Sample() {
    TSettings s;
    s.SetBackgroundColor(0x123456);
    s.SetCaptionPlacement(cpTopRight);
    s.SetCaptionStyle(csFullPath);
    s.SetDisplayStyle(dsRandomPositions);
    s.SetDisplayTime(-5);
    s.SetFontColor(0xFFFFFFFF);
    s.SetFontFace("Courier New");
    s.SetFontSize(72);
    s.SetFontStyle(fcBoldItalic);
    s.SetMaxHeight(0);
    s.SetMaxWidth(2147483647);
    s.SetSortOrder(soRandom);
    s.SetStretchToMax(true);
    s.AddDirectory({"C:\\PICTURES\\", true});
    s.AddDirectory({"D:\\My Photos\\2024\\", false});
    s.AddDirectory({"\\\\server\\share\\", true});
    return s;
}

TEST(ProfileInterop, FileWrittenThroughProfileFunctionsLoadsTheSame) {
    const std::string path = FreshPath();
    auto put = [&](const char* section, const char* key, const char* value) {
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, path.c_str()));
    };
    put("Extra", "Something", "1");
    put("Options", "Display Time", "25");
    put("Directories", "C:\\Pics\\", "1");
    put("Directories", "c:\\PICS\\", "0");  // same key, other case: overwrites the value
    put("Directories", "C:\\a=b\\", "1");   // cut at the equals sign when read back
    put("Directories", "E:\\Other\\", "yes");
    put("Options", "Font Face", "Lucida Console");
    // Replaces the 25 written above, since sections and keys match in any letter case; hexadecimal
    // 1E is the 30 expected below.
    put("options", "display time", "0x1E");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());

    TSettings ours;
    // No code page is given: the file is pure ASCII, which reads the same in the default
    // Windows-1252.
    LoadSettings(ours, SettingsLocation{path, "", {}});
    EXPECT_EQ(ours, LoadThroughProfile(path));
    EXPECT_EQ(ours.GetDisplayTime(), 30);
    EXPECT_EQ(ours.GetFontFace(), "Lucida Console");
    // Four directory writes leave three entries, because the second one changed the value of the
    // first. The entry keeps the spelling it was created with and takes the later "0".
    ASSERT_EQ(ours.GetDirectoryCount(), 3);
    EXPECT_EQ(ours.GetDirectory(1), (TDirSelection{"C:\\Pics\\", false}));
    EXPECT_EQ(ours.GetDirectory(2), (TDirSelection{"C:\\a", true}));
    // "yes" is no number, so the default for a directory applies: checked.
    EXPECT_EQ(ours.GetDirectory(3), (TDirSelection{"E:\\Other\\", true}));
}

// The opposite direction: our writer, read by the plain reader. Any value the writer put in a form
// the profile functions would change shows up as a difference.
TEST(ProfileInterop, SavedFileReadsBackThroughProfileFunctions) {
    const std::string path = FreshPath();
    const TSettings sample = Sample();
    SaveSettings(sample, SettingsLocation{path, "", {}});
    EXPECT_EQ(LoadThroughProfile(path), sample);
}

TEST(ProfileInterop, SavedFileHasTheLayoutTheProfileFunctionsWrite) {
    // The default record has no directories, so it covers the layout without that section; the
    // sample covers the one with it.
    for (const TSettings& s : {TSettings{}, Sample()}) {
        const std::string mine = FreshPath();
        const std::string theirs = FreshPath();
        // Both start from a file with other content, which saving drops.
        const std::string old = "[Directories]\r\nC:\\OLD\\=1\r\n[Extra]\r\nKeep=no\r\n[Options]\r\nUnknown=1\r\n";
        WriteRaw(mine, old);
        WriteRaw(theirs, old);
        SaveSettings(s, SettingsLocation{mine, "", {}});
        SaveThroughProfile(s, theirs);
        EXPECT_EQ(NonBlankLines(ReadRaw(mine)), NonBlankLines(ReadRaw(theirs)));
    }
}

TEST(SettingsLocation, BareFileNameOfTheProfileFunctionsIsOurFile) {
    const SettingsLocation location = WindowsSettingsLocation();
    // This test works on the machine's real file, so its content is kept here and put back at the
    // end.
    const std::string saved = ReadRaw(location.Path);
    // A per-user copy would be loaded in preference to the file written below, and the 77 would
    // not be seen.
    DeleteFileA(location.FallbackPath.c_str());

    // The profile functions place a bare file name in the Windows directory, which is the path
    // under test.
    ASSERT_TRUE(WritePrivateProfileStringA("Options", "Display Time", "77", "Vistello.ini"));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "Vistello.ini");
    TSettings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.GetDisplayTime(), 77);

    TSettings changed = Sample();
    SaveSettings(changed);
    // The function returns an unsigned number; -5 is converted to the same 32 bits for the
    // comparison, so the negative value still matches.
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Display Time", 0, "Vistello.ini"), -5);

    // Empty content stands for "there was no file", so the one made by the test is deleted.
    if (saved.empty())
        DeleteFileA(location.Path.c_str());
    else
        WriteRaw(location.Path, saved);
}

TEST(SettingsLocation, FallbackIsTheVirtualStoreCopyOfTheWindowsFolder) {
    const SettingsLocation location = WindowsSettingsLocation();
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // Dropping the two characters of the drive mirrors what WindowsSettingsLocation does to build
    // the fallback path.
    const std::string folder = std::string(windows).substr(2);  // "\windows"
    const std::string tail = "\\VirtualStore" + folder + "\\Vistello.ini";
    // Something must stand before the tail, and the subtraction in the next check must not wrap
    // below zero. The part in front depends on the user and is not compared here.
    ASSERT_GT(location.FallbackPath.size(), tail.size());
    EXPECT_TRUE(SameTextAscii(location.FallbackPath.substr(location.FallbackPath.size() - tail.size()), tail))
        << location.FallbackPath;
    EXPECT_TRUE(SameTextAscii(location.Path, std::string(windows) + "\\Vistello.ini")) << location.Path;
}

TEST(SettingsLocation, RefusedWriteGoesToTheFallbackWhichThenLoadsFirst) {
    const std::string base = TempFolder() + "fallback" + std::to_string(GetCurrentProcessId());
    SettingsLocation location;
    location.Path = base + "\\no such folder\\Vistello.ini";  // cannot be created by a write
    location.FallbackPath = base + "\\store\\deep\\Vistello.ini";
    // The callback refers to the local variable itself, which is fine while location stays in this
    // test and is not passed on beyond it.
    location.PrepareFallback = [&] { CreateFoldersFor(location.FallbackPath); };
    // Left over from an earlier run with the same process id.
    auto cleanUp = [&] {
        // Files go first and then the folders from the inside out, because RemoveDirectory takes
        // only empty ones. Calls on things that do not exist simply fail.
        DeleteFileA(location.Path.c_str());
        DeleteFileA(location.FallbackPath.c_str());
        RemoveDirectoryA((base + "\\no such folder").c_str());
        RemoveDirectoryA((base + "\\store\\deep").c_str());
        RemoveDirectoryA((base + "\\store").c_str());
        RemoveDirectoryA(base.c_str());
    };
    cleanUp();

    const TSettings sample = Sample();
    // The shared path's folder is missing, so that write is refused. The callback then has to make
    // "store" and "deep" before the second write can succeed.
    SaveSettings(sample, location);
    TSettings loaded;
    LoadSettings(loaded, location);
    EXPECT_EQ(loaded, sample);
    // Reads the copy directly, which shows where the data went and not just that loading finds it.
    EXPECT_EQ(LoadThroughProfile(location.FallbackPath), sample);

    // Once the shared file can be written again, the stale copy goes away.
    CreateDirectoryA((base + "\\no such folder").c_str(), nullptr);
    TSettings other;
    other.SetDisplayTime(3);
    SaveSettings(other, location);
    // If the copy stayed, the next load would prefer it and return the sample's -5 instead of the
    // 3 just saved.
    EXPECT_EQ(GetFileAttributesA(location.FallbackPath.c_str()), INVALID_FILE_ATTRIBUTES);
    LoadSettings(loaded, location);
    EXPECT_EQ(loaded.GetDisplayTime(), 3);
    cleanUp();
}

TEST(SettingsLocation, NoWritablePlaceRaisesTheError) {
    SettingsLocation location;
    // Both paths are on a drive that the test expects not to exist, so neither write can succeed.
    // CreateFoldersFor reports no failure itself, which leaves the error to SaveSettings.
    location.Path = "Q:\\no\\such\\drive\\Vistello.ini";
    location.FallbackPath = "Q:\\no\\such\\drive\\either\\Vistello.ini";
    location.PrepareFallback = [&] { CreateFoldersFor(location.FallbackPath); };
    try {
        SaveSettings(TSettings{}, location);
        // Reached only when nothing was thrown; an exception of another type passes the handler
        // and fails the test as well.
        FAIL() << "no error raised";
    } catch (const ESettingsError& error) {
        EXPECT_STREQ(error.what(), "Unable to write to Vistello.ini");
    }
}

}  // namespace
}  // namespace vistello

namespace vistello {
namespace {

std::wstring Wide(const std::string& utf8) {
    // The first call only measures, the second fills. Because the length is passed explicitly, no
    // terminator is counted or written, and an empty text gives an empty result.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

const std::string kCyrillicFolder = "D:\\\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE\\";  // D:\Фото\ .
const std::string kCjkFolder = "E:\\\xE5\x86\x99\xE7\x9C\x9F\\";               // E:\写真\ .
const std::string kCjkFace = "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91";

TEST(ProfileInterop, UnicodeNamesGoToTheUtf16FormWhichTheProfileFunctionsRead) {
    const std::string path = FreshPath();
    SettingsLocation location{path, "", {}};
    // The encoder tries this code page first; the names added below, from two scripts, are there
    // to make that fail and force the UTF-16 form.
    location.CodePage = &SystemAnsiCodePage();
    TSettings s = Sample();
    s.AddDirectory({kCyrillicFolder, true});
    s.AddDirectory({kCjkFolder, false});
    s.SetFontFace(kCjkFace);
    s.SetIncludeSubfolders(true);
    SaveSettings(s, location);
    // FF FE is the byte order mark of little-endian UTF-16, by which the profile functions
    // recognise the form.
    EXPECT_EQ(ReadRaw(path).substr(0, 2), "\xFF\xFE");

    const std::wstring file = Wide(path);
    wchar_t buffer[8192] = {};
    GetPrivateProfileStringW(L"Options", L"Font Face", L"", buffer, 8192, file.c_str());
    EXPECT_EQ(std::wstring(buffer), Wide(kCjkFace));
    // LoadThroughProfile does not know this key, so it is checked here by itself.
    GetPrivateProfileStringW(L"Options", L"Include Subfolders", L"", buffer, 8192, file.c_str());
    EXPECT_EQ(std::wstring(buffer), L"1");
    // The whole directory path is the key, so this lookup succeeds only if every character of it
    // survived the encoding.
    GetPrivateProfileStringW(L"Directories", Wide(kCyrillicFolder).c_str(), L"", buffer, 8192, file.c_str());
    EXPECT_EQ(std::wstring(buffer), L"1");
    GetPrivateProfileStringW(L"Directories", Wide(kCjkFolder).c_str(), L"", buffer, 8192, file.c_str());
    EXPECT_EQ(std::wstring(buffer), L"0");

    TSettings loaded;
    LoadSettings(loaded, location);
    EXPECT_EQ(loaded, s);
}

TEST(ProfileInterop, AUtf16FileWrittenThroughTheProfileFunctionsLoads) {
    const std::string path = FreshPath();
    // The file must hold the mark before the first write. In an ANSI file, names outside the code
    // page would be lost on the way in, and the test would prove nothing about reading UTF-16.
    WriteRaw(path, "\xFF\xFE");  // the profile functions keep a file's form
    const std::wstring file = Wide(path);
    ASSERT_TRUE(WritePrivateProfileStringW(L"Options", L"Font Face", Wide(kCjkFace).c_str(), file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Directories", Wide(kCyrillicFolder).c_str(), L"1", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Directories", Wide(kCjkFolder).c_str(), L"0", file.c_str()));
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());

    SettingsLocation location{path, "", {}};
    location.CodePage = &SystemAnsiCodePage();
    TSettings loaded;
    LoadSettings(loaded, location);
    // The folder and font names come back as UTF-8, the form that TSettings holds whatever the
    // file's own encoding was.
    EXPECT_EQ(loaded.GetFontFace(), kCjkFace);
    ASSERT_EQ(loaded.GetDirectoryCount(), 2);
    EXPECT_EQ(loaded.GetDirectory(1), (TDirSelection{kCyrillicFolder, true}));
    EXPECT_EQ(loaded.GetDirectory(2), (TDirSelection{kCjkFolder, false}));
}

// A profile folder whose name no ANSI code page holds: Greek, Cyrillic, CJK
// and a camera outside the Basic Multilingual Plane.
const std::string kProfileName = "\xCE\xA9 \xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE \xE5\x86\x99\xE7\x9C\x9F \xF0\x9F\x93\xB7";

// Lists the plain files of a folder. The entries "." and ".." are directories and drop out with
// the rest of those; a folder that cannot be searched gives an empty list.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const savers::FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search) return names;
    // FindFirstFileW has already delivered the first entry, so it is handled before the next one
    // is asked for.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
    return names;
}

TEST(SettingsLocation, APerUserCopyInAFolderNamedOutsideTheCodePageWorks) {
    // Deep enough that the copy's path passes 260 characters.
    const std::string profile = TempFolder() + kProfileName + std::to_string(GetCurrentProcessId());
    std::string store = profile + "\\AppData\\Local\\VirtualStore";
    // Eight folders of 24 letters, each with its backslash, add 200 characters. Every single name
    // stays well within the limit for one path component; only the whole path grows long.
    for (int i = 0; i < 8; ++i) store += "\\" + std::string(24, static_cast<char>('a' + i));
    SettingsLocation location;
    location.Path = TempFolder() + "no such folder\\Vistello.ini";  // refused: the copy is used
    location.FallbackPath = store + "\\Vistello.ini";
    location.PrepareFallback = [&] { CreateFoldersFor(location.FallbackPath); };
    location.CodePage = &SystemAnsiCodePage();
    // The path needs the wide functions for both its length and its characters, so the file
    // functions are named explicitly here.
    location.Files = &WindowsSettingsFiles();
    // Guards the setup: with a shorter path the rest would pass without touching the long-path
    // handling.
    ASSERT_GT(Wide(location.FallbackPath).size(), 260u);
    EXPECT_FALSE(SettingsFileFound(location));

    // A longer file stands there first: the save replaces it whole.
    CreateFoldersFor(location.FallbackPath);
    // The "\\?\" prefix lifts the MAX_PATH limit for the test's own calls. It needs a full path
    // with backslashes, because Windows then does no clean-up of the path.
    const std::wstring copy = Wide("\\\\?\\" + location.FallbackPath);
    {
        // The inner block closes the handle before the save; it was opened without sharing, so the
        // file could not be replaced while it is held.
        const savers::KernelHandle file(
            CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        // 20000 bytes are far more than the saved text, so a write that did not shorten the file
        // would leave semicolons at its end and fail the byte comparison.
        const std::string old(20000, ';');
        DWORD wrote = 0;
        WriteFile(file.Get(), old.data(), static_cast<DWORD>(old.size()), &wrote, nullptr);
    }
    const TSettings sample = Sample();
    SaveSettings(sample, location);
    EXPECT_TRUE(SettingsFileFound(location));
    const std::optional<std::string> bytes = WindowsSettingsFiles().Read(location.FallbackPath);
    ASSERT_TRUE(bytes.has_value());
    // The file's bytes are the older form's, which older copies read.
    EXPECT_EQ(*bytes, EncodeIniText(SaveSettingsToText(sample), SystemAnsiCodePage()));
    // The nine characters of the first header stand at the very start, so no byte order mark
    // precedes them.
    EXPECT_EQ(bytes->substr(0, 9), "[Options]");
    // Nothing but the file is left beside it (no temporary of the writer).
    EXPECT_EQ(FilesIn(Wide("\\\\?\\" + store)), std::vector<std::wstring>{L"Vistello.ini"});
    TSettings loaded;
    LoadSettings(loaded, location);
    EXPECT_EQ(loaded, sample);

    WindowsSettingsFiles().Remove(location.FallbackPath);
    EXPECT_FALSE(SettingsFileFound(location));
    // Removes one folder per round by cutting the path at its last backslash. The last round takes
    // the profile folder; its parent's path is shorter and ends the loop.
    for (std::string folder = store; folder.size() >= profile.size(); folder.erase(folder.find_last_of('\\')))
        RemoveDirectoryW(Wide("\\\\?\\" + folder).c_str());
}

// Points the user's Local AppData entry in the registry at a test folder for the length of one
// call, then restores it. What must follow the change is the fallback path.
TEST(SettingsLocation, ThePerUserCopyFollowsTheLocalAppDataFolder) {
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    savers::RegKey foldersKey;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, foldersKey.Put()),
              ERROR_SUCCESS);
    const HKEY folders = foldersKey.Get();
    wchar_t before[1024] = {};
    DWORD type = 0, size = sizeof before;
    // Type and raw bytes are both kept, so the value can be put back exactly. When there was none,
    // the entry is deleted again later.
    const bool had = RegQueryValueExW(folders, L"Local AppData", nullptr, &type, reinterpret_cast<BYTE*>(before),
                                      &size) == ERROR_SUCCESS;
    const std::string appData = TempFolder() + kProfileName + "\\AppData\\Local";
    // CreateFoldersFor stops at the last separator; the added backslash makes "Local" itself one
    // of the folders created.
    CreateFoldersFor(appData + "\\");
    const std::wstring wide = Wide(appData);
    // The size is in bytes and has to include the terminator, hence one more character than the
    // text and two bytes for each.
    RegSetValueExW(folders, L"Local AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));

    const SettingsLocation location = WindowsSettingsLocation();

    // The entry is restored before anything is checked, so a failed expectation does not leave the
    // user's setting changed.
    if (had)
        RegSetValueExW(folders, L"Local AppData", 0, type, reinterpret_cast<const BYTE*>(before), size);
    else
        RegDeleteValueW(folders, L"Local AppData");
    foldersKey.Reset();
    // Works upwards from "Local" and stops short of the shared test folder: TempFolder() ends in a
    // backslash, so the same path without it is one character shorter and fails the condition.
    for (std::string folder = appData; folder.size() > TempFolder().size(); folder.erase(folder.find_last_of('\\')))
        RemoveDirectoryW(Wide(folder).c_str());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(location.FallbackPath.rfind(appData + "\\VirtualStore\\", 0), 0u) << location.FallbackPath;
    EXPECT_EQ(location.Files, &WindowsSettingsFiles());
}

}  // namespace
}  // namespace vistello

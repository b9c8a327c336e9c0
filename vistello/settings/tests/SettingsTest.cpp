/*
 * Checks the settings record, its text form and its file form. Text mostly goes through Load into
 * a record, which is compared field by field or as a whole, or is saved and loaded again. Tests
 * without a fixture work in memory, while those on SettingsFileTest write real files in a folder
 * of their own. Among them stand direct tests of IniFile, StrToIntDef and the byte encodings, so
 * that a broken reading rule shows up apart from the settings built on it. Many expected texts are
 * spelled out to the byte, and a changed key name, order or default fails here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "IniFile.h"
#include "SettingsPrinter.h"
#include "unitSettings.h"

namespace vistello {
namespace {

// Loads into a record that is already in use. A directory list that was not cleared first would
// put the stale path at index 1 and shift the expected ones.
TSettings Load(const std::string& text) {
    TSettings s;
    s.SetDisplayTime(999);  // loading must replace every field
    s.AddDirectory({"C:\\stale\\", true});
    LoadSettingsFromText(s, text);
    return s;
}

TEST(TSettings, FactoryValues) {
    TSettings s;
    EXPECT_EQ(s.GetBackgroundColor(), 0u);
    EXPECT_EQ(s.GetCaptionPlacement(), cpBottomCenter);
    EXPECT_EQ(s.GetCaptionStyle(), csNone);
    EXPECT_EQ(s.GetDisplayStyle(), dsBouncing);
    EXPECT_EQ(s.GetDisplayTime(), 10);
    EXPECT_EQ(s.GetFontColor(), 0xFFFFFFu);
    EXPECT_EQ(s.GetFontFace(), "Arial");
    EXPECT_EQ(s.GetFontSize(), 12);
    EXPECT_EQ(s.GetFontStyle(), fcRegular);
    EXPECT_EQ(s.GetMaxHeight(), 480);
    EXPECT_EQ(s.GetMaxWidth(), 640);
    EXPECT_EQ(s.GetDirectoryCount(), 0);
    EXPECT_EQ(s.GetSortOrder(), soAscending);
    EXPECT_FALSE(s.GetStretchToMax());
    // Ties the loader's defaults to those of a fresh record, so that the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(Load(""), TSettings{});
}

TEST(TSettings, DirectoryListHoldsTwoHundredAndIgnoresMore) {
    TSettings s;
    // Five more than fit: 201 to 205 must vanish without an error and without pushing out earlier
    // entries. Even numbers are checked, so entry 1 is false and entry 200 true.
    for (int i = 1; i <= 205; ++i) s.AddDirectory({"C:\\" + std::to_string(i) + "\\", i % 2 == 0});
    ASSERT_EQ(s.GetDirectoryCount(), MaxDirectories);
    EXPECT_EQ(s.GetDirectory(1), (TDirSelection{"C:\\1\\", false}));
    EXPECT_EQ(s.GetDirectory(200), (TDirSelection{"C:\\200\\", true}));

    TSettings copy = s;  // a plain value: the copy does not follow the original
    s.ClearDirectories();
    EXPECT_EQ(s.GetDirectoryCount(), 0);
    EXPECT_EQ(copy.GetDirectoryCount(), 200);
    s.AddDirectory({"D:\\", true});
    // A cleared list fills from index 1 again.
    EXPECT_EQ(s.GetDirectory(1), (TDirSelection{"D:\\", true}));
}

// The default of -7 is a result that no readable row has, so a failed reading cannot pass for a
// number. Hexadecimal takes 32 bits and may come out negative, as $FFFFFFFF gives -1, while
// decimal must fit the signed range. Leading spaces are accepted; a tab, a trailing space or a
// sign before a hexadecimal prefix is not.
TEST(StrToIntDef, ReadingRule) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"42", 42},
        {"  42", 42},
        {"+42", 42},
        {"-42", -42},
        {"-0", 0},
        {"0x1E", 30},
        {"0X1e", 30},
        {"$1E", 30},
        {"$ff", 255},
        {"$FFFFFFFF", -1},
        {"0x7fffffff", 2147483647},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // Everything below gives the default (-7).
        {"", -7},
        {"   ", -7},
        {"0x", -7},
        {"$", -7},
        {"+", -7},
        {"-", -7},
        {"99999999999", -7},
        {"2147483648", -7},
        {"-2147483649", -7},
        {"$100000000", -7},
        {"12 ", -7},
        {"12abc", -7},
        {"yes", -7},
        {"1.5", -7},
        {"\t5", -7},
        {"- 5", -7},
        {"-$10", -7},
        {"-0x10", -7},
        {"0x-1", -7},
        {"$$1", -7},
    };
    // The quotes in the message make blanks in the failing text visible.
    for (const Case& c : cases) EXPECT_EQ(StrToIntDef(c.text, -7), c.expected) << '"' << c.text << '"';
}

TEST(LoadSettings, SampleFile) {
    // Values differ from the defaults throughout, so a key that was not read shows. Both
    // hexadecimal prefixes occur: 0x1E is 30 and $00FF00 is 0x00FF00.
    const TSettings s = Load(
        "[Options]\r\nBackground Color=255\r\nCaption Placement=5\r\nCaption Style=2\r\nDisplay Style=4\r\n"
        "Display Time=0x1E\r\nFont Color=$00FF00\r\nFont Face=Courier New\r\nFont Size=20\r\nFont Style=3\r\n"
        "Max. Height=600\r\nMax. Width=0\r\nSort Order=2\r\nStretch To Max.=-3\r\n"
        "[Directories]\r\nC:\\PICTURES\\=1\r\nD:\\Old\\=0\r\n");
    EXPECT_EQ(s.GetBackgroundColor(), 255u);
    EXPECT_EQ(s.GetCaptionPlacement(), cpTopRight);
    EXPECT_EQ(s.GetCaptionStyle(), csFullPath);
    EXPECT_EQ(s.GetDisplayStyle(), dsRandomPositions);
    EXPECT_EQ(s.GetDisplayTime(), 30);
    EXPECT_EQ(s.GetFontColor(), 0x00FF00u);
    EXPECT_EQ(s.GetFontFace(), "Courier New");
    EXPECT_EQ(s.GetFontSize(), 20);
    EXPECT_EQ(s.GetFontStyle(), fcBoldItalic);
    EXPECT_EQ(s.GetMaxHeight(), 600);
    // Zero is a value of its own here and does not turn into the default of 640.
    EXPECT_EQ(s.GetMaxWidth(), 0);
    EXPECT_EQ(s.GetSortOrder(), soRandom);
    // Nonzero means on, even for -3.
    EXPECT_TRUE(s.GetStretchToMax());
    ASSERT_EQ(s.GetDirectoryCount(), 2);
    EXPECT_EQ(s.GetDirectory(1), (TDirSelection{"C:\\PICTURES\\", true}));
    EXPECT_EQ(s.GetDirectory(2), (TDirSelection{"D:\\Old\\", false}));
}

// A code out of range is not moved to the nearest valid one: Caption Placement 5 stays 5, but 6
// gives 0. "$3" shows that codes may be hexadecimal too.
TEST(LoadSettings, EnumerationCodesOutsideTheirRangeReadAsZero) {
    struct Case {
        const char* key;
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"Caption Placement", "7", 0}, {"Caption Placement", "5", 5}, {"Caption Placement", "6", 0},
        {"Caption Style", "3", 0},     {"Caption Style", "2", 2},     {"Display Style", "-1", 0},
        {"Display Style", "4", 4},     {"Display Style", "5", 0},     {"Font Style", "4", 0},
        {"Font Style", "$3", 3},       {"Sort Order", "3", 0},        {"Sort Order", "256", 0},
        {"Sort Order", "x", 0},
    };
    for (const Case& c : cases) {
        const TSettings s = Load(std::string("[Options]\r\n") + c.key + "=" + c.value + "\r\n");
        const std::string key = c.key;
        // Chooses the getter that belongs to the key. A name not listed here ends up at the sort
        // order, so a further key in the table needs its own branch.
        const int got = key == "Caption Placement" ? int{s.GetCaptionPlacement()}
                        : key == "Caption Style"   ? int{s.GetCaptionStyle()}
                        : key == "Display Style"   ? int{s.GetDisplayStyle()}
                        : key == "Font Style"      ? int{s.GetFontStyle()}
                                                   : int{s.GetSortOrder()};
        EXPECT_EQ(got, c.expected) << c.key << "=" << c.value;
    }
}

TEST(LoadSettings, UnreadableNumbersTakeTheirDefaults) {
    // The values fail in different ways: a word, nothing at all, a number too large, a sign or a
    // prefix without digits. Comparing the whole record also shows that a bad value leaves the
    // other fields alone.
    const TSettings s = Load(
        "[Options]\r\nBackground Color=black\r\nDisplay Time=\r\nFont Color=99999999999\r\nFont Size=+\r\n"
        "Max. Height=$\r\nMax. Width=0x\r\nStretch To Max.=yes\r\n");
    EXPECT_EQ(s, TSettings{});
}

TEST(LoadSettings, DirectoryValues) {
    const TSettings s = Load(
        "[Directories]\r\nC:\\yes\\=yes\r\nC:\\empty\\=\r\nC:\\zero\\=0\r\nC:\\two\\=2\r\nC:\\hexzero\\=$0\r\n"
        "C:\\a=b\\=1\r\nC:\\Pics\\=0\r\nc:\\PICS\\=1\r\n");
    // Eight lines give eight entries; the two spellings of one path are not merged in loading.
    ASSERT_EQ(s.GetDirectoryCount(), 8);
    // A value that is no number counts as checked, so "yes" and the empty value both give true. To
    // uncheck a directory takes a number equal to zero, in either notation: 0 or $0.
    EXPECT_EQ(s.GetDirectory(1), (TDirSelection{"C:\\yes\\", true}));
    EXPECT_EQ(s.GetDirectory(2), (TDirSelection{"C:\\empty\\", true}));
    EXPECT_EQ(s.GetDirectory(3), (TDirSelection{"C:\\zero\\", false}));
    EXPECT_EQ(s.GetDirectory(4), (TDirSelection{"C:\\two\\", true}));
    EXPECT_EQ(s.GetDirectory(5), (TDirSelection{"C:\\hexzero\\", false}));
    // A path holding "=" is cut at that sign.
    EXPECT_EQ(s.GetDirectory(6), (TDirSelection{"C:\\a", true}));
    // Names are listed as they stand, but a value is looked up without regard
    // to case, so the second spelling finds the first line's value.
    EXPECT_EQ(s.GetDirectory(7), (TDirSelection{"C:\\Pics\\", false}));
    EXPECT_EQ(s.GetDirectory(8), (TDirSelection{"c:\\PICS\\", false}));
}

TEST(LoadSettings, TakesTheFirstTwoHundredDirectoriesInFileOrder) {
    std::string text = "[Directories]\r\n";
    // Odd numbers get 1 and even ones 0, so entry 1 must come back checked and entry 200
    // unchecked.
    for (int i = 1; i <= 250; ++i) text += "C:\\" + std::to_string(i) + "\\=" + (i % 2 ? "1" : "0") + "\r\n";
    const TSettings s = Load(text);
    ASSERT_EQ(s.GetDirectoryCount(), 200);
    EXPECT_EQ(s.GetDirectory(1), (TDirSelection{"C:\\1\\", true}));
    // Path 200 in the last place shows that the 50 surplus lines are cut from the end of the list.
    EXPECT_EQ(s.GetDirectory(200), (TDirSelection{"C:\\200\\", false}));
}

TEST(LoadSettings, KeyNamesComeThroughOneBufferOf8192Bytes) {
    // 100 names of 99 characters fill 100 bytes each: 81 fit whole, the 82nd
    // is cut to the room left.
    std::string text = "[Directories]\r\n";
    for (int i = 0; i < 100; ++i) {
        // Three characters of "C:\", 92 letters, three digits and a backslash make 99. Counting
        // from 100 keeps the number at three digits and the names equally long.
        std::string name = "C:\\" + std::string(92, 'a') + std::to_string(100 + i) + "\\";
        text += name + "=0\r\n";
    }
    const TSettings s = Load(text);
    ASSERT_EQ(s.GetDirectoryCount(), 82);
    EXPECT_EQ(s.GetDirectory(81).Path.size(), 99u);
    // The file gives 0 to every name, so unchecked proves that the value was found under the whole
    // name.
    EXPECT_FALSE(s.GetDirectory(81).Checked);
    // Of 8192 bytes one closes the list. The 81 whole names take 8100 of the other 8191, which
    // leaves 91, and the cut name's own terminator takes one more: 90 bytes of the name remain.
    EXPECT_EQ(s.GetDirectory(82).Path.size(), 8191u - 81 * 100 - 1);
    EXPECT_TRUE(s.GetDirectory(82).Checked);  // the cut name has no value: checked
}

TEST(LoadSettings, FontFaceKeepsAtMost1023Characters) {
    const TSettings s = Load("[Options]\r\nFont Face=" + std::string(100000, 'F') + "\r\nDisplay Time=5\r\n");
    EXPECT_EQ(s.GetFontFace(), std::string(1023, 'F'));
    // The key behind the long line still reads, so the cut shortens the value and not the text
    // that follows.
    EXPECT_EQ(s.GetDisplayTime(), 5);
}

TEST(LoadSettings, LongTextsAreCutWhereACharacterEnds) {
    // "\xC3\xA9" is one two-byte character, "\xF0\x9F\x8C\x8D" one of four.
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string kept;
    };
    const Case cases[] = {
        {"ab\xC3\xA9", 3, "ab"},
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {"a\xF0\x9F\x8C\x8D", 2, "a"},
        {"a\xF0\x9F\x8C\x8D", 4, "a"},
        {"a\xF0\x9F\x8C\x8Dz", 5, "a\xF0\x9F\x8C\x8D"},
        {"\xC3\xA9", 1, ""},
        {"abc", 2, "ab"},
    };
    // The limit is in bytes, not characters, hence the rows that stop one, two or three bytes into
    // a character.
    for (const Case& c : cases) EXPECT_EQ(Utf8Prefix(c.text, c.maxBytes), c.kept) << c.text << " " << c.maxBytes;

    // The Font Face limit falls inside a character: the whole character goes,
    // and what was loaded saves as the same text.
    const TSettings face = Load("[Options]\r\nFont Face=" + std::string(1022, 'F') + "\xC3\xA9tude\r\n");
    // The 1023rd byte is the first half of the two-byte character, so the cut moves back to 1022.
    EXPECT_EQ(face.GetFontFace(), std::string(1022, 'F'));
    // Half a character kept in the face could come back from the round trip changed.
    EXPECT_EQ(Load(SaveSettingsToText(face)), face);

    // The key-name buffer's end falls inside a directory's name.
    IniFile ini("[Directories]\r\nC:\\\xD0\x90\xD0\x91\\=1\r\n");
    // The name has 8 bytes: three of "C:\", two letters of two bytes and a backslash. A buffer of
    // 7 leaves 5 for it, after the list's end and the terminator, which is exactly "C:\" and the
    // first letter.
    EXPECT_EQ(ini.ReadKeyNames("Directories", 7), (std::vector<std::string>{"C:\\\xD0\x90"}));
    // A buffer of 6 leaves 4 bytes, in the middle of the first letter, so the cut goes back to 3.
    EXPECT_EQ(ini.ReadKeyNames("Directories", 6), (std::vector<std::string>{"C:\\"}));
}

TEST(LoadSettings, GarbageNeverFails) {
    std::string binary;
    // As 131 is odd, 256 steps in a row produce 256 different bytes, line ends, brackets, '=' and
    // zero among them. The sequence is fixed, so a failure can be repeated.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
    EXPECT_EQ(Load(binary).GetDirectoryCount(), 0);
    std::string many = "[Directories]\r\n";
    for (int i = 0; i < 10000; ++i) many += "C:\\" + std::to_string(i) + "\\=0\r\n";
    // Fifty times as many lines as the list holds still load, and the surplus is ignored.
    EXPECT_EQ(Load(many).GetDirectoryCount(), 200);
    // "[Options]]" is a valid header, since the name ends at the first bracket. "Display Time==3"
    // then has the value "=3", which is no number, so even this key gives its default.
    EXPECT_EQ(Load("[Options\r\n[\r\n]\r\n=\r\n==\r\n[Options]]\r\nDisplay Time==3\r\n"), TSettings{});
}

TEST(SaveSettings, FactoryValuesWithOneDirectory) {
    TSettings s;
    s.AddDirectory({"C:\\PICTURES\\", true});
    // The whole text is fixed to the byte: key order, CRLF line ends and the blank line between
    // sections. Colours are written in decimal, so the default font colour 0xFFFFFF appears as
    // 16777215, although loading takes hexadecimal as well.
    EXPECT_EQ(SaveSettingsToText(s),
              "[Options]\r\nBackground Color=0\r\nCaption Placement=0\r\nCaption Style=0\r\nDisplay Style=0\r\n"
              "Display Time=10\r\nFont Color=16777215\r\nFont Face=Arial\r\nFont Size=12\r\nFont Style=0\r\n"
              "Max. Height=480\r\nMax. Width=640\r\nSort Order=0\r\nStretch To Max.=0\r\n"
              "\r\n[Directories]\r\nC:\\PICTURES\\=1\r\n");
}

TEST(SaveSettings, WithoutDirectoriesThereIsNoDirectorySection) {
    // Looks for the bare word, so a header with no keys below it would fail too.
    EXPECT_EQ(SaveSettingsToText(TSettings{}).find("Directories"), std::string::npos);
}

TEST(SaveSettings, RoundTrip) {
    TSettings s;
    // All 32 bits are set, more than a signed decimal number can hold, yet the colour must come
    // back unchanged.
    s.SetBackgroundColor(0xFFFFFFFF);
    s.SetCaptionPlacement(cpTopLeft);
    s.SetCaptionStyle(csFileNameOnly);
    s.SetDisplayStyle(dsParading);
    // The smallest 32-bit number, written as a difference because 2147483648 does not fit an int.
    s.SetDisplayTime(-2147483647 - 1);
    s.SetFontColor(0x80FF40);
    s.SetFontFace("Times New Roman");
    // Zero and negative sizes go through as they are; neither the setter nor the loader corrects
    // them.
    s.SetFontSize(0);
    s.SetFontStyle(fcItalic);
    s.SetMaxHeight(2147483647);
    s.SetMaxWidth(-1);
    s.SetSortOrder(soDescending);
    s.SetStretchToMax(true);
    // Fills the list to its limit with network paths that hold a space, numbers divisible by three
    // checked.
    for (int i = 0; i < 200; ++i) s.AddDirectory({"\\\\host\\share " + std::to_string(i) + "\\", i % 3 == 0});
    // Compares the record as a whole, so a field added to its comparison but forgotten in saving
    // fails here once it is set above.
    EXPECT_EQ(Load(SaveSettingsToText(s)), s);
}

TEST(Settings, EveryMonitorKeyIsWrittenOnlyWhenOn) {
    TSettings s;
    EXPECT_FALSE(s.GetEveryMonitor());
    // The search text is the tail of "Pictures On Every Monitor", enough to find the key if it
    // were written.
    EXPECT_EQ(SaveSettingsToText(s).find("Every Monitor"), std::string::npos);
    s.SetEveryMonitor(true);
    EXPECT_NE(SaveSettingsToText(s).find("Pictures On Every Monitor=1\r\n"), std::string::npos);
    EXPECT_EQ(Load(SaveSettingsToText(s)), s);
    // A hand-written 0 reads the same as a missing key.
    EXPECT_FALSE(Load("[Options]\r\nPictures On Every Monitor=0\r\n").GetEveryMonitor());
    EXPECT_TRUE(Load("[Options]\r\nPictures On Every Monitor=1\r\n").GetEveryMonitor());
}

TEST(SaveSettings, PathsDifferingOnlyInCaseShareOneKey) {
    TSettings s;
    s.AddDirectory({"C:\\Pics\\", true});
    s.AddDirectory({"c:\\PICS\\", false});
    // Saving the second path finds the key of the first, since letter case does not count, and
    // replaces its value. The first spelling and the last check mark remain.
    const TSettings back = Load(SaveSettingsToText(s));
    ASSERT_EQ(back.GetDirectoryCount(), 1);
    EXPECT_EQ(back.GetDirectory(1), (TDirSelection{"C:\\Pics\\", false}));
}

// Gives a test a folder of its own under the system's temporary directory, named after the run's
// seed and the test, so that tests do not meet in the same files.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vistello-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; an old Vistello.ini
        // would be found where a test expects none.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // Runs after a failed assertion too, so a failing test leaves no folder behind.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static std::string Read(const std::string& path) {
        // Binary mode keeps CRLF and the UTF-16 bytes as they are. In text mode Windows would turn
        // CRLF into LF, and the comparisons with SaveSettingsToText would fail.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the test goes on.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::filesystem::path dir;
};

TEST_F(SettingsFileTest, SavingDropsEverythingElseInTheFile) {
    const std::string path = Path("Vistello.ini");
    Write(path,
          "; note\r\n[Extra]\r\nx=1\r\n[Options]\r\nUnknown=5\r\nDisplay Time=3\r\n[Directories]\r\nC:\\old\\=1\r\n");
    TSettings s;
    // An empty second path means there is no fallback copy, and the empty third member that there
    // is nothing to prepare.
    LoadSettings(s, {path, "", {}});
    EXPECT_EQ(s.GetDisplayTime(), 3);
    // Leaves the record at factory values but for the display time of 3, so the old directory must
    // disappear from the file as well.
    s.ClearDirectories();
    SaveSettings(s, {path, "", {}});
    // A save writes the file anew and does not edit it: the note, [Extra] and the unknown key are
    // gone.
    EXPECT_EQ(Read(path), SaveSettingsToText(s));
}

TEST_F(SettingsFileTest, MissingFileGivesDefaults) {
    TSettings s;
    // A value other than the default shows that loading from nowhere resets the record and does
    // not leave it untouched.
    s.SetFontSize(99);
    LoadSettings(s, {Path("absent.ini"), Path("absent-too.ini"), {}});
    EXPECT_EQ(s, TSettings{});
    EXPECT_FALSE(SettingsFileFound({Path("absent.ini"), Path("absent-too.ini"), {}}));
}

TEST_F(SettingsFileTest, EitherCopyMeansTheFileWasFound) {
    // The files are empty because their existence decides, not what they hold.
    Write(Path("shared.ini"), "");
    Write(Path("own.ini"), "");
    EXPECT_TRUE(SettingsFileFound({Path("shared.ini"), "", {}}));
    EXPECT_TRUE(SettingsFileFound({Path("absent.ini"), Path("own.ini"), {}}));
    EXPECT_TRUE(SettingsFileFound({Path("shared.ini"), Path("absent.ini"), {}}));
}

TEST_F(SettingsFileTest, RefusedWriteFallsBackAndTheFallbackLoadsFirst) {
    // Neither folder exists yet and no preparation is given, so the save has to create
    // "store/Windows" by itself.
    SettingsLocation location{Path("missing-folder/Vistello.ini"), Path("store/Windows/Vistello.ini"), {}};
    TSettings s;
    s.SetDisplayTime(42);
    SaveSettings(s, location);  // the folder of Path does not exist: the write is refused
    EXPECT_EQ(Read(location.FallbackPath), SaveSettingsToText(s));
    TSettings loaded;
    LoadSettings(loaded, location);
    EXPECT_EQ(loaded.GetDisplayTime(), 42);

    // The fallback is preferred even when the shared file exists...
    std::filesystem::create_directories(dir / "missing-folder");
    Write(location.Path, "[Options]\r\nDisplay Time=7\r\n");
    LoadSettings(loaded, location);
    // Reading the shared file would have given 7. The copy in the fallback place holds the user's
    // last save, made when the shared file could not be written.
    EXPECT_EQ(loaded.GetDisplayTime(), 42);
    // ...until a save reaches the shared file, which removes the stale copy.
    s.SetDisplayTime(8);
    SaveSettings(s, location);
    // If the copy stayed, it would win the next load and bring back 42 in place of the 8 just
    // saved.
    EXPECT_FALSE(std::filesystem::exists(location.FallbackPath));
    LoadSettings(loaded, location);
    EXPECT_EQ(loaded.GetDisplayTime(), 8);
}

TEST_F(SettingsFileTest, PrepareFallbackRunsBeforeTheFallbackWrite) {
    bool prepared = false;
    SettingsLocation location{Path("nope/Vistello.ini"), Path("made/Vistello.ini"), {}};
    // Captures by reference, which holds because the save calls it while the test's variables are
    // still alive.
    location.PrepareFallback = [&] {
        prepared = true;
        std::filesystem::create_directories(dir / "made");
    };
    SaveSettings(TSettings{}, location);
    // The flag is the real evidence: an existing fallback file alone would not prove the call, as
    // a save can create the folder without it.
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(std::filesystem::exists(location.FallbackPath));
}

TEST_F(SettingsFileTest, NoWritablePlaceRaisesTheError) {
    // A regular file where a folder should be: nothing can be created below it.
    Write(Path("blocker"), "x");
    // The first location has no fallback, and the second has one that is blocked by the same file,
    // so both run out of places to write.
    for (const SettingsLocation& location :
         {SettingsLocation{Path("blocker/Vistello.ini"), "", {}},
          SettingsLocation{Path("blocker/Vistello.ini"), Path("blocker/store/Vistello.ini"), {}}}) {
        // A plain try block instead of EXPECT_THROW, because the message is checked as well.
        try {
            SaveSettings(TSettings{}, location);
            // Reached when the save returns normally; the path tells which of the two locations
            // did so.
            ADD_FAILURE() << "no error for " << location.Path;
        } catch (const ESettingsError& error) {
            // One message for both cases, naming the file without its folder.
            EXPECT_STREQ(error.what(), "Unable to write to Vistello.ini");
        }
    }
}

TEST(IniFile, WriterKeepsFirstSpellingAndOrder) {
    IniFile ini("[One]\r\nb=1\r\n[Two]\r\nA=1\r\n");
    // Finds "[Two]" and "A" in spite of the case and changes just the value.
    ini.WriteString("two", "a", "2");
    ini.WriteString("One", "c", "3");
    ini.WriteString("Three", "d", "4");
    // Takes along the key c that was added two steps before.
    ini.EraseSection("ONE");
    // With [One] gone, [Two] comes first and has no blank line above it. The spelling "A" stands
    // although the write said "a".
    EXPECT_EQ(ini.Text(), "[Two]\r\nA=2\r\n\r\n[Three]\r\nd=4\r\n");
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Two", "Three"}));
}

}  // namespace
}  // namespace vistello

namespace vistello {
namespace {

// Reading rules of the profile functions that a hand-edited file can meet.
TEST(IniFile, ReadsLikeTheProfileFunctions) {
    // The order of the lines matters. "[Directories" opens no section, so the path after it still
    // belongs to [Options], and the second "[options]" with 99 comes last, where a reader that
    // lets later keys win would pick it up.
    const IniFile ini(
        "before=0\r\n[Options]\r\n  Display Time =  20  \r\n; Font Size=9\r\n# Max. Width=3\r\nno equals\r\n"
        "Font Face=\"Times New Roman\"\r\nQuoted='x\r\nEmpty=\r\n[Directories\r\nC:\\in options\\=1\r\n"
        "[ Directories ]junk\r\nC:\\a\\=1\r\n=1\r\nC:\\b\\=0\r\n[]\r\nhidden=1\r\n[options]\r\nDisplay Time=99\r\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"options", "DISPLAY TIME", "20"},  // any case; the first section and key win
        {"Options", "; Font Size", "9"},    // a comment can be read as a key...
        {"Options", "# Max. Width", "3"},
        {"Options", "no equals", std::nullopt},
        {"Options", "Font Face", "Times New Roman"},
        {"Options", "Quoted", "'x"},
        {"Options", "Empty", ""},
        {"Options", "C:\\in options\\", "1"},  // "[Directories" without "]" is no header
        {"Directories", "", "1"},
        {"", "hidden", std::nullopt},  // "[]" is never found...
        {"", "before", "0"},           // ...the empty name means the lines before the first header
        {"Nope", "x", std::nullopt},
    };
    // Comparing optionals keeps a missing key apart from one with an empty value, such as
    // "Empty=".
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;

    // ...but is not listed; an empty name ends the list.
    EXPECT_EQ(ini.ReadKeyNames("Options", 8192), (std::vector<std::string>{"Display Time", "# Max. Width", "Font Face",
                                                                           "Quoted", "Empty", "C:\\in options\\"}));
    // "=1" has the empty name and ends the list there, so "C:\b\" is not seen although it stands
    // in the section.
    EXPECT_EQ(ini.ReadKeyNames("Directories", 8192), (std::vector<std::string>{"C:\\a\\"}));
    EXPECT_EQ(ini.ReadKeyNames("", 8192), (std::vector<std::string>{"before"}));
    // Both spellings are listed, since sections are not merged; "[]" and the lines before the
    // first header are left out.
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Options", "Directories", "options"}));
}

}  // namespace
}  // namespace vistello

namespace vistello {
namespace {

TEST(PhotoLibraryOptions, KeysOfTheirOwnThatAreOffWhenMissing) {
    EXPECT_FALSE(Load("[Options]\r\nDisplay Time=5\r\n").GetIncludeSubfolders());
    EXPECT_FALSE(Load("").GetAllPictureTypes());
    // The two keys stand side by side to show the rule: a nonzero number turns an option on, a
    // word does not.
    const TSettings on = Load("[Options]\r\nInclude Subfolders=1\r\nAll Picture Types=yes\r\n");
    EXPECT_TRUE(on.GetIncludeSubfolders());
    EXPECT_FALSE(on.GetAllPictureTypes());  // not a number: the default, off

    TSettings s;
    s.AddDirectory({"C:\\PICTURES\\", true});
    const std::string before = SaveSettingsToText(s);
    EXPECT_EQ(before.find("Include"), std::string::npos) << "off is written as no key at all";
    s.SetIncludeSubfolders(true);
    s.SetAllPictureTypes(true);
    const std::string text = SaveSettingsToText(s);
    // Fixes the place too: the added keys follow the last of the older ones.
    EXPECT_NE(text.find("Stretch To Max.=0\r\nInclude Subfolders=1\r\nAll Picture Types=1\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(Load(text), s);
}

TEST(FirstRun, NoDirectoryAtAllShowsThePicturesFolderWithSubfoldersAndEveryType) {
    TSettings s;
    // The path has no backslash at its end, and the stored entry below must have gained one.
    ASSERT_TRUE(UsePicturesFolderWhenNoDirectory(s, "C:\\users\\Ann\\Pictures"));
    EXPECT_EQ(s.GetDirectoryCount(), 1);
    EXPECT_EQ(s.GetDirectory(1), (TDirSelection{"C:\\users\\Ann\\Pictures\\", true}));
    EXPECT_TRUE(s.GetIncludeSubfolders());
    EXPECT_TRUE(s.GetAllPictureTypes());

    TSettings unchecked;
    unchecked.AddDirectory({"D:\\Scans\\", false});
    // One unchecked entry makes the list non-empty, so the Pictures folder is not added. The false
    // result says that nothing changed, which the next two lines confirm.
    EXPECT_FALSE(UsePicturesFolderWhenNoDirectory(unchecked, "C:\\users\\Ann\\Pictures\\"));
    EXPECT_EQ(unchecked.GetDirectoryCount(), 1);
    EXPECT_FALSE(unchecked.GetIncludeSubfolders());

    TSettings nowhere;  // no Pictures folder known: nothing to show, the old message
    EXPECT_FALSE(UsePicturesFolderWhenNoDirectory(nowhere, ""));
    EXPECT_EQ(nowhere.GetDirectoryCount(), 0);
}

TEST(IniEncoding, AnsiWhileEverythingFitsElseUtf16WithItsMark) {
    // Literals below are split where a letter from a to f follows a hexadecimal escape; joined,
    // the letter would be read as one more digit of it.
    TIniEncoding chosen{};
    // "Größe" and a euro sign are Windows-1252: the old bytes, no mark.
    EXPECT_EQ(EncodeIniText("C:\\Gr\xC3\xB6\xC3\x9F"
                            "e \xE2\x82\xAC\\=1\r\n",
                            Windows1252CodePage(), &chosen),
              "C:\\Gr\xF6\xDF"
              "e \x80\\=1\r\n");
    EXPECT_EQ(chosen, TIniEncoding::Ansi);
    // One Cyrillic letter anywhere: the whole file as UTF-16LE behind FF FE.
    const std::string bytes = EncodeIniText("a=\xD0\x96\r\n", Windows1252CodePage(), &chosen);
    EXPECT_EQ(chosen, TIniEncoding::Utf16);
    // The length must be given because the text holds zero bytes, at which a plain literal would
    // end. Two bytes of mark and five units of two bytes make 12.
    EXPECT_EQ(bytes, std::string("\xFF\xFE"
                                 "a\0=\0\x16\x04\r\0\n\0",
                                 12));

    // One text in plain ASCII, one that needs Windows-1252, and one that needs UTF-16, whose last
    // character lies above U+FFFF and takes two units.
    for (const char* text : {"plain=1\r\n", "\xC3\xA9t\xC3\xA9=1", "\xD0\x96=\xE5\x86\x99\xF0\x9F\x8C\xB8"})
        EXPECT_EQ(DecodeIniBytes(EncodeIniText(text, Windows1252CodePage()), Windows1252CodePage()), text);
    // Marks the profile functions also know: UTF-16 big-endian, UTF-8.
    EXPECT_EQ(DecodeIniBytes(std::string("\xFE\xFF\x04\x16\0=", 6), Windows1252CodePage()), "\xD0\x96=");
    EXPECT_EQ(DecodeIniBytes("\xEF\xBB\xBF\xD0\x96", Windows1252CodePage()), "\xD0\x96");
    // An odd last byte of a UTF-16 file is dropped.
    EXPECT_EQ(DecodeIniBytes(std::string("\xFF\xFEx\0y", 5), Windows1252CodePage()), "x");
}

TEST_F(SettingsFileTest, UnicodeDirectoriesSurviveAndTheFileSwitchesFormOnlyWhenItMust) {
    const std::string path = Path("Vistello.ini");
    const SettingsLocation location{path, "", {}};
    TSettings s;
    s.AddDirectory({"C:\\Caf\xC3\xA9\\", true});
    SaveSettings(s, location);
    // E-acute is one byte, E9, in Windows-1252 and two in UTF-8, so finding it proves that the
    // text was converted.
    EXPECT_NE(Read(path).find("C:\\Caf\xE9\\=1"), std::string::npos) << "ANSI bytes while they fit";
    EXPECT_NE(Read(path).substr(0, 2), "\xFF\xFE");

    const std::string cyrillic = "D:\\\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE\\";  // D:\Фото\ .
    const std::string cjk = "E:\\\xE5\x86\x99\xE7\x9C\x9F\\";               // E:\写真\ .
    s.AddDirectory({cyrillic, true});
    s.AddDirectory({cjk, false});
    // The font face goes beyond the code page as well, so values are covered and not just key
    // names.
    s.SetFontFace("\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91");
    SaveSettings(s, location);
    EXPECT_EQ(Read(path).substr(0, 2), "\xFF\xFE");
    TSettings loaded;
    LoadSettings(loaded, location);
    // Comparing the whole record covers both scripts, the check marks and the font face at once.
    EXPECT_EQ(loaded, s);

    // Back to names that fit: the file returns to the older form.
    s.ClearDirectories();
    s.AddDirectory({"C:\\Pictures\\", true});
    s.SetFontFace("Arial");
    SaveSettings(s, location);
    // The text is plain ASCII now, so its ANSI bytes equal the UTF-8 text. The form is chosen
    // afresh at each save and not kept from the file on disk.
    EXPECT_EQ(Read(path), SaveSettingsToText(s));
}

}  // namespace
}  // namespace vistello

namespace vistello {
namespace {

// The show's newer options: keys of their own under [Options], absent or
// unreadable means the default, and the default is never written.
TEST(ShowOptions, OnOffKeysReadLikeTheOtherNumbers) {
    struct Key {
        const char* name;
        // A pointer to the getter lets one loop serve all three options.
        bool (TSettings::*get)() const;
    };
    const Key keys[] = {
        {"Pan And Zoom", &TSettings::GetPanAndZoom},
        {"Never Repeat", &TSettings::GetNeverRepeat},
        {"Keys Control Show", &TSettings::GetKeysControlShow},
    };
    struct Value {
        const char* text;
        bool on;
    };
    // As with the older numbers, nonzero means on, including 2 and -1; a word or an empty value
    // gives the default, off.
    const Value values[] = {{"1", true},    {"0", false}, {"2", true},  {"0x1", true},
                            {"yes", false}, {"", false},  {"-1", true}, {" 1", true}};
    for (const Key& key : keys) {
        // The text sets another key, so the section exists and just the option is missing. The
        // outer parentheses are needed, as a call binds tighter than .* does.
        EXPECT_FALSE((Load("[Options]\r\nDisplay Style=2\r\n").*key.get)()) << key.name;
        for (const Value& value : values)
            EXPECT_EQ((Load(std::string("[Options]\r\n") + key.name + "=" + value.text + "\r\n").*key.get)(), value.on)
                << key.name << "=" << value.text;
        // A different letter case is the same key.
        EXPECT_TRUE((Load(std::string("[options]\r\n") + key.name + "=1\r\n").*key.get)()) << key.name;
    }
}

TEST(ShowOptions, DefaultsAreNotWrittenSoTheOlderBytesStay) {
    TSettings s;
    s.AddDirectory({"C:\\PICTURES\\", true});
    const std::string older = SaveSettingsToText(s);
    // A key written at its default would change the bytes of files that do not use the option.
    for (const char* key : {"Pan And Zoom", "Never Repeat", "Keys Control Show", "Caption Details", "Minimum Rating"})
        EXPECT_EQ(older.find(key), std::string::npos) << key;

    s.SetPanAndZoom(true);
    s.SetNeverRepeat(true);
    s.SetKeysControlShow(true);
    // The order is part of the setting: folder before date here must come out as "folder,date".
    s.SetCaptionDetails({cdFolder, cdDate});
    s.SetMinimumRating(4);
    s.SetDisplayStyle(dsCollage);  // kept beside Pan and Zoom for older copies
    const std::string text = SaveSettingsToText(s);
    EXPECT_NE(text.find("Display Style=2\r\n"), std::string::npos) << text;
    // Starts at the last older key, so the match also proves that the new ones follow it directly
    // and in this order.
    EXPECT_NE(text.find("Stretch To Max.=0\r\nPan And Zoom=1\r\nNever Repeat=1\r\nKeys Control Show=1\r\n"
                        "Caption Details=folder,date\r\nMinimum Rating=4\r\n"),
              std::string::npos)
        << text;
    const TSettings back = Load(text);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.GetDisplayStyle(), dsCollage);
}

TEST(ShowOptions, CaptionDetailsTolerateWhatAPersonTypes) {
    struct Case {
        const char* text;
        std::vector<TCaptionDetail> details;
    };
    // Commas separate the words. Blanks and tabs around a word are ignored, but one inside it
    // makes the word unknown, as in "da te".
    const Case cases[] = {
        {"date,place,title,folder", {cdDate, cdPlace, cdTitle, cdFolder}},
        {"folder,title", {cdFolder, cdTitle}},
        {" Title , DATE ,\tFolder", {cdTitle, cdDate, cdFolder}},
        {"date,date,place,DATE", {cdDate, cdPlace}},  // repeats keep their first place
        {"gps,date,,time,place", {cdDate, cdPlace}},  // unknown and empty words dropped
        {"date place", {}},                           // one unknown word, not two
        {"da te", {}},
        {"", {}},
        {",,,", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptionDetailsFromText(c.text), c.details) << c.text;
        // The same text also goes through a file, where blanks at its ends are trimmed before the
        // words are split; the result must agree.
        EXPECT_EQ(Load(std::string("[Options]\r\nCaption Details=") + c.text + "\r\n").GetCaptionDetails(), c.details)
            << c.text;
    }
    // Writes the given order, not that of the enumeration or the alphabet, with no blanks after
    // the commas.
    EXPECT_EQ(CaptionDetailsToText({cdPlace, cdTitle, cdDate, cdFolder}), "place,title,date,folder");

    TSettings s;
    // The setter cleans its list by the rules of the reader: the second title and the unknown code
    // 9 are dropped.
    s.SetCaptionDetails({cdTitle, cdTitle, static_cast<TCaptionDetail>(9), cdDate});
    EXPECT_EQ(s.GetCaptionDetails(), (std::vector<TCaptionDetail>{cdTitle, cdDate}));
}

TEST(ShowOptions, MinimumRatingStaysWithinNoneToFiveStars) {
    struct Case {
        const char* text;
        int rating;
    };
    // Unlike the enumeration codes, a number out of range moves to the nearer end: 6 gives 5 and
    // -1 gives 0. A word gives the default, 0.
    const Case cases[] = {{"0", 0}, {"3", 3}, {"5", 5}, {"6", 5}, {"99999", 5}, {"-1", 0}, {"three", 0}, {"$2", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Load(std::string("[Options]\r\nMinimum Rating=") + c.text + "\r\n").GetMinimumRating(), c.rating)
            << c.text;
    TSettings s;
    EXPECT_EQ(s.GetMinimumRating(), 0);
    // The setter holds the range by itself, so a caller that bypasses the file cannot exceed it.
    s.SetMinimumRating(7);
    EXPECT_EQ(s.GetMinimumRating(), 5);
    s.SetMinimumRating(-3);
    EXPECT_EQ(s.GetMinimumRating(), 0);
}

}  // namespace
}  // namespace vistello

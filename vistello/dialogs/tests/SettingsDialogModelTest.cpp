/*
 * Checks the conversion between stored settings and the values an options dialog shows, together
 * with the directory list, spin text and message helpers. Most tests pass a TSettings through
 * DialogValuesFromSettings, change some of the resulting values as a user would, and give them to
 * SettingsFromDialogValues along with the loaded settings, which supply what the controls cannot
 * express. The list tests work on a plain vector of lines that the helpers change in place. The
 * tests share no state: they build their own settings, many of them from Stored().
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "SettingsDialogModel.h"
#include "SettingsPrinter.h"

namespace vistello {
namespace {

// Pan and zoom, the minimum rating, the caption details and the five boxes below the groups are
// not set here, so a test that needs one sets it on top. The box test relies on those five being
// off in the result.
TSettings Stored() {
    TSettings s;
    s.SetBackgroundColor(0x102030);
    s.SetCaptionPlacement(cpTopLeft);
    s.SetCaptionStyle(csFileNameOnly);
    s.SetDisplayStyle(dsParading);
    s.SetDisplayTime(45);
    s.SetFontColor(0x00FF00);
    s.SetFontFace("Courier New");
    s.SetFontSize(18);
    s.SetFontStyle(fcItalic);
    s.SetMaxHeight(600);
    s.SetMaxWidth(800);
    s.SetSortOrder(soDescending);
    s.SetStretchToMax(true);
    s.AddDirectory({"C:\\PICTURES\\", true});
    s.AddDirectory({"D:\\Old\\", false});
    return s;
}

// Checks the load direction field by field, then the round trip as a whole.
TEST(SettingsDialog, ControlsShowTheStoredSettingsAndOkStoresThemUnchanged) {
    const TSettings stored = Stored();
    // The screen is larger than the stored 800 by 600, so the size limits do not alter the numbers
    // and the round trip can be exact.
    const TSettingsDialogValues v = DialogValuesFromSettings(stored, 1024, 768);
    EXPECT_EQ(v.SwatchColor, 0x102030u);
    EXPECT_EQ(v.CaptionPlacementIndex, 4);
    EXPECT_EQ(v.CaptionRadio, 1);
    EXPECT_EQ(v.Directories, (std::vector<TDirectoryLine>{{"C:\\PICTURES\\", true}, {"D:\\Old\\", false}}));
    EXPECT_EQ(v.StyleRadio, 3);
    EXPECT_EQ(v.Time, 45);
    // The four flags are bold, italic, underline and strike-out, so fcItalic appears as the second
    // one alone.
    EXPECT_EQ(v.Font, (TFontChoice{0x00FF00, "Courier New", 18, false, true, false, false}));
    EXPECT_EQ(v.MaxHeight, 600);
    EXPECT_EQ(v.MaxWidth, 800);
    EXPECT_EQ(v.OrderRadio, 1);
    EXPECT_TRUE(v.StretchToMax);
    // Comparing whole settings also covers options that have no expectation of their own above.
    EXPECT_EQ(SettingsFromDialogValues(stored, v), stored);
}

// Numbers outside a field's range are clamped on loading, not rejected. The upper limit of the
// size fields is the screen size handed in, and the lower limit is 16.
TEST(SettingsDialog, SpinFieldsBringStoredNumbersIntoRange) {
    struct Case {
        // `screen` is passed as both width and height, so one row tests both size fields: 1280
        // stored against a 1024 screen shows 1024, and 0 or -5 shows 16.
        std::int32_t stored, screen, shown;
    };
    // Width and height against a screen of `screen` pixels; time 1..600.
    for (const Case& c : {Case{1280, 1024, 1024}, Case{1024, 1024, 1024}, Case{0, 1024, 16}, Case{-5, 800, 16},
                          Case{2147483647, 800, 800}}) {
        TSettings s;
        s.SetMaxWidth(c.stored);
        s.SetMaxHeight(c.stored);
        const TSettingsDialogValues v = DialogValuesFromSettings(s, c.screen, c.screen);
        EXPECT_EQ(v.MaxWidth, c.shown) << c.stored;
        EXPECT_EQ(v.MaxHeight, c.shown) << c.stored;
        // OK then stores what is shown.
        EXPECT_EQ(SettingsFromDialogValues(s, v).GetMaxWidth(), c.shown);
    }
    // Only the first pair spells out its type; the remaining braces are converted to it. The rows
    // sit on and just outside both limits, so 600 stays while 601 becomes 600.
    for (auto [stored, shown] : {std::pair{0, 1}, {1, 1}, {600, 600}, {601, 600}, {-10, 1}}) {
        TSettings s;
        s.SetDisplayTime(stored);
        EXPECT_EQ(DialogValuesFromSettings(s, 1024, 768).Time, shown) << stored;
    }
    // Different width and height arguments reveal a mix-up of the two, which the square screens
    // above could not.
    EXPECT_EQ(DialogValuesFromSettings(TSettings{}, 1024, 768).WidthRange.Max, 1024);
    EXPECT_EQ(DialogValuesFromSettings(TSettings{}, 1024, 768).HeightRange.Max, 768);
}

// Text that does not parse and a number below the range give the same result, the lower bound of
// 16, while a number that is too large gives the upper bound.
TEST(SettingsDialog, SpinTextThatIsNotANumberReadsAsTheLowerBound) {
    const TSpinRange width{16, 1024};
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // A leading dollar sign marks hexadecimal, so "$100" reads as 256. The inner space makes "6 4"
    // invalid as a whole: it is read neither as 6 nor as 64.
    for (const Case& c : {Case{"640", 640}, Case{"abc", 16}, Case{"", 16}, Case{"9999", 1024}, Case{"3", 16},
                          Case{"-20", 16}, Case{"$100", 256}, Case{"6 4", 16}}) {
        EXPECT_EQ(ReadSpinText(c.text, width), c.value) << '"' << c.text << '"';
    }
}

// Covers the way back from button numbers to codes, including numbers a group has no button for,
// and the drop-down with and without a selection.
TEST(SettingsDialog, RadioGroupsAndDropDownMapToCodes) {
    struct Case {
        int radio;
        int caption, style, order;
    };
    // The last button of each group also stands for "none checked".
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 2, 3, 2}, {4, 2, 4, 2}, {-1, 2, 4, 2}};
    for (const Case& c : cases) {
        TSettingsDialogValues v = DialogValuesFromSettings(TSettings{}, 1024, 768);
        // One number goes into all three groups at once, and the row lists what each makes of it.
        v.CaptionRadio = v.StyleRadio = v.OrderRadio = c.radio;
        const TSettings s = SettingsFromDialogValues(TSettings{}, v);
        EXPECT_EQ(s.GetCaptionStyle(), c.caption) << c.radio;
        EXPECT_EQ(s.GetDisplayStyle(), c.style) << c.radio;
        EXPECT_EQ(s.GetSortOrder(), c.order) << c.radio;
    }
    TSettings loaded;
    loaded.SetCaptionPlacement(cpBottomRight);
    TSettingsDialogValues v = DialogValuesFromSettings(loaded, 1024, 768);
    // Index 5 differs from the loaded placement, so this shows that a real selection replaces the
    // loaded code before the next step tries no selection.
    v.CaptionPlacementIndex = 5;
    EXPECT_EQ(SettingsFromDialogValues(loaded, v).GetCaptionPlacement(), cpTopRight);
    v.CaptionPlacementIndex = -1;  // no item selected: the loaded code stays
    EXPECT_EQ(SettingsFromDialogValues(loaded, v).GetCaptionPlacement(), cpBottomRight);
}

// A style code can express only bold and italic. As soon as underline or strike-out is set, the
// code from the loaded settings is kept, even if bold or italic changed too.
TEST(SettingsDialog, FontStyleCodeUnlessUnderlineOrStrikeOut) {
    struct Case {
        bool bold, italic, underline, strike;
        TFontStyleCode code;
    };
    // Bold with underline, for example, yields fcItalic, because that is the loaded code and not
    // because of the flags. The plain bold row yields fcBold and so proves that the loaded code is
    // otherwise replaced.
    const Case cases[] = {
        {false, false, false, false, fcRegular}, {true, false, false, false, fcBold},
        {false, true, false, false, fcItalic},   {true, true, false, false, fcBoldItalic},
        {true, false, true, false, fcItalic},    {false, false, false, true, fcItalic},
        {true, true, true, true, fcItalic},
    };
    TSettings loaded;
    loaded.SetFontStyle(fcItalic);  // the code kept when the dialog cannot say it
    for (const Case& c : cases) {
        TSettingsDialogValues v = DialogValuesFromSettings(loaded, 1024, 768);
        // Face, size and colour must be stored in every row, including those where the style code
        // is kept.
        v.Font = {0x0000FF, "Verdana", 30, c.bold, c.italic, c.underline, c.strike};
        const TSettings s = SettingsFromDialogValues(loaded, v);
        EXPECT_EQ(s.GetFontStyle(), c.code) << c.bold << c.italic << c.underline << c.strike;
        EXPECT_EQ(s.GetFontFace(), "Verdana");
        EXPECT_EQ(s.GetFontSize(), 30);
        EXPECT_EQ(s.GetFontColor(), 0x0000FFu);
    }
    // And the other way: each code sets the font dialog's style.
    for (auto [code, bold, italic] : {std::tuple{fcRegular, false, false},
                                      {fcBold, true, false},
                                      {fcItalic, false, true},
                                      {fcBoldItalic, true, true}}) {
        // Underline and strike-out are left out of these checks, since no code stands for them.
        TSettings s;
        s.SetFontStyle(code);
        const TFontChoice f = DialogValuesFromSettings(s, 1024, 768).Font;
        EXPECT_EQ(f.Bold, bold);
        EXPECT_EQ(f.Italic, italic);
    }
}

// The settings hold at most 200 directories. Lines after the 200th are dropped from the end, and
// the ones before keep their order and check marks.
TEST(SettingsDialog, DirectoriesAreStoredInListOrderAndBeyond200Dropped) {
    TSettingsDialogValues v = DialogValuesFromSettings(Stored(), 1024, 768);
    // Stored() brings two directories of its own. They must not reappear in the result, because
    // the dialog's list replaces the stored one instead of adding to it.
    v.Directories.clear();
    // Lines with an odd index are checked, so each entry's flag can be told from its neighbour's.
    for (int i = 0; i < 205; ++i) v.Directories.push_back({"C:\\" + std::to_string(i) + "\\", i % 2 == 1});
    const TSettings s = SettingsFromDialogValues(Stored(), v);
    // A wrong count ends the test here, before entries are fetched by position.
    ASSERT_EQ(s.GetDirectoryCount(), 200);
    EXPECT_EQ(s.GetDirectory(1), (TDirSelection{"C:\\0\\", false}));
    EXPECT_EQ(s.GetDirectory(200), (TDirSelection{"C:\\199\\", true}));
}

// An empty list counts as having nothing checked, and one checked line among several is enough.
TEST(SettingsDialog, OkNeedsACheckedDirectory) {
    EXPECT_FALSE(AnyDirectoryChecked({}));
    EXPECT_FALSE(AnyDirectoryChecked({{"C:\\a\\", false}, {"C:\\b\\", false}}));
    EXPECT_TRUE(AnyDirectoryChecked({{"C:\\a\\", false}, {"C:\\b\\", true}}));
}

// AddDirectoryLine returns the index of the line it found or appended. The comparison ignores case
// and a missing final backslash, so the same folder does not get a second line.
TEST(DirectoryList, AddChecksTheExistingLineInAnyCase) {
    std::vector<TDirectoryLine> lines{{"C:\\Pics\\", false}, {"D:\\Other\\", false}};
    EXPECT_EQ(AddDirectoryLine(lines, "c:\\PICS"), 0);
    EXPECT_EQ(lines, (std::vector<TDirectoryLine>{{"C:\\Pics\\", true}, {"D:\\Other\\", false}}));
    EXPECT_EQ(AddDirectoryLine(lines, "E:\\New\\"), 2);
    // A new line gets the final backslash if the text lacks one, and starts out checked.
    EXPECT_EQ(AddDirectoryLine(lines, "F:\\Newer"), 3);
    EXPECT_EQ(lines[2], (TDirectoryLine{"E:\\New\\", true}));
    EXPECT_EQ(lines[3], (TDirectoryLine{"F:\\Newer\\", true}));
    EXPECT_EQ(AddDirectoryLine(lines, "C:\\"), 4);
    EXPECT_EQ(lines.size(), 5u);
}

// RemoveDirectoryLine returns the index to select afterwards, or -1 when nothing can be selected.
TEST(DirectoryList, RemoveSelectsTheNextOrTheNewLastLine) {
    struct Case {
        int count, selected;
        int next;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {3, 0, 0, {"b", "c"}}, {3, 1, 1, {"a", "c"}},        {3, 2, 1, {"a", "b"}},
        {1, 0, -1, {}},        {3, -1, -1, {"a", "b", "c"}}, {0, -1, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<TDirectoryLine> lines;
        // The lines are named "a", "b", "c" by position, so the remaining texts tell which one was
        // removed.
        for (int i = 0; i < c.count; ++i) lines.push_back({std::string(1, static_cast<char>('a' + i)), true});
        EXPECT_EQ(RemoveDirectoryLine(lines, c.selected), c.next) << c.count << "/" << c.selected;
        std::vector<std::string> left;
        for (const TDirectoryLine& line : lines) left.push_back(line.Text);
        EXPECT_EQ(left, c.left);
    }
}

// An index outside the list is ignored, which covers a double click with no line selected.
TEST(DirectoryList, DoubleClickInvertsTheSelectedLineOnly) {
    std::vector<TDirectoryLine> lines{{"a", true}, {"b", false}};
    ToggleDirectoryLine(lines, 1);
    ToggleDirectoryLine(lines, 0);
    // Neither -1 nor 2, one past the end, may change a line; the comparison below would show it.
    ToggleDirectoryLine(lines, -1);
    ToggleDirectoryLine(lines, 2);
    EXPECT_EQ(lines, (std::vector<TDirectoryLine>{{"a", false}, {"b", true}}));
}

// The warning covers depths below 16 bits. An empty string means there is nothing to warn about,
// so 15 still warns and 16 is the first depth that does not.
TEST(SettingsDialog, ColorDepthWarning) {
    EXPECT_EQ(ColorDepthMessage(8),
              "Your current system color setting is 8 bits per pixel. This may cause\r"
              "Vistello to incorrectly display some pictures. You may correct this\r"
              "by changing your color setting to 16 bits per pixel or higher from the\r"
              "'Settings' tab of the 'Display Properties' dialog box.");
    EXPECT_NE(ColorDepthMessage(15).find(" 15 bits"), std::string::npos);
    EXPECT_EQ(ColorDepthMessage(16), "");
    EXPECT_EQ(ColorDepthMessage(32), "");
}

// Results up to 32 are failures, as ShellExecute defines them, and anything above gives an empty
// text. Codes without a text of their own, such as 1, 4, 25 and -1, share the general message.
TEST(ShellOpen, MessageTable) {
    const std::pair<std::intptr_t, const char*> cases[] = {
        {0, "Error: Out of system resources."},
        {2, "Error: File not found."},
        {3, "Error: Path not found."},
        {5, "Error: Access denied."},
        {8, "Error: Out of memory."},
        {11, "Error: Invalid Win32 application."},
        {26, "Error: Sharing violation."},
        {27, "Error: Missing or invalid association."},
        {28, "Error: DDE transaction request timed out."},
        {29, "Error: DDE transaction failed."},
        {30, "Error: Other DDE transactions in progress."},
        {31, "Error: No associated application."},
        {32, "Error: Missing DLL file."},
        {1, "Error: Unexpected system error."},
        {4, "Error: Unexpected system error."},
        {25, "Error: Unexpected system error."},
        {-1, "Error: Unexpected system error."},
        {33, ""},
        {42, ""},
    };
    for (auto [result, text] : cases) EXPECT_EQ(ShellOpenErrorMessage(result), text) << result;
}

TEST(SettingsDialog, EachBoxBelowTheGroupsShowsAndStoresItsOwnOption) {
    // Each box alone, so a box bound to a neighbour's option shows.
    struct Box {
        // Pointers to members let one loop handle all the boxes. A new box needs one row with its
        // dialog field, getter and setter, and the three must belong to the same option.
        bool TSettingsDialogValues::*field;
        bool (TSettings::*get)() const;
        void (TSettings::*set)(bool);
    };
    const Box boxes[] = {
        {&TSettingsDialogValues::IncludeSubfolders, &TSettings::GetIncludeSubfolders, &TSettings::SetIncludeSubfolders},
        {&TSettingsDialogValues::AllPictureTypes, &TSettings::GetAllPictureTypes, &TSettings::SetAllPictureTypes},
        {&TSettingsDialogValues::EveryMonitor, &TSettings::GetEveryMonitor, &TSettings::SetEveryMonitor},
        {&TSettingsDialogValues::NeverRepeat, &TSettings::GetNeverRepeat, &TSettings::SetNeverRepeat},
        {&TSettingsDialogValues::KeysControlShow, &TSettings::GetKeysControlShow, &TSettings::SetKeysControlShow},
    };
    for (const Box& on : boxes) {
        // The row's index in the table is added to any failure message, since the expectations
        // look alike for each box.
        SCOPED_TRACE(&on - boxes);
        TSettings stored = Stored();
        (stored.*on.set)(true);
        TSettingsDialogValues v = DialogValuesFromSettings(stored, 1024, 768);
        // Both addresses point into the same array, so the comparison is true only for the row
        // under test and false for its neighbours.
        for (const Box& box : boxes) EXPECT_EQ(v.*box.field, &box == &on);
        // Unticked it stores off; ticked again, on, leaving the others off.
        v.*on.field = false;
        TSettings saved = SettingsFromDialogValues(stored, v);
        for (const Box& box : boxes) EXPECT_FALSE((saved.*box.get)());
        v.*on.field = true;
        // The base is now the saved settings, in which this option is off, so a value of true can
        // only come from the dialog's field.
        saved = SettingsFromDialogValues(saved, v);
        for (const Box& box : boxes) EXPECT_EQ((saved.*box.get)(), &box == &on);
        // Switching the option off and on again must leave the rest of the settings as they were.
        EXPECT_EQ(saved, stored);
    }
}

// With no directory loaded, the helper writes the folder and both options into the settings
// themselves. The dialog then shows them like stored ones and OK is possible at once.
TEST(SettingsDialog, FirstRunShowsThePicturesFolderCheckedWithBothBoxesTickedAndOkStoresIt) {
    TSettings loaded;  // no file
    ASSERT_TRUE(UsePicturesFolderWhenNoDirectory(loaded, "C:\\users\\\xD0\x90\xD0\xBD\xD1\x8F\\Pictures"));
    const TSettingsDialogValues v = DialogValuesFromSettings(loaded, 1024, 768);
    ASSERT_EQ(v.Directories.size(), 1u);
    // The bytes outside ASCII come through unchanged, and the final backslash is added as for any
    // other line.
    EXPECT_EQ(v.Directories[0], (TDirectoryLine{"C:\\users\\\xD0\x90\xD0\xBD\xD1\x8F\\Pictures\\", true}));
    EXPECT_TRUE(v.IncludeSubfolders);
    EXPECT_TRUE(v.AllPictureTypes);
    EXPECT_TRUE(AnyDirectoryChecked(v.Directories));
    const TSettings saved = SettingsFromDialogValues(loaded, v);
    // Equality holds because the helper had already changed `loaded`; OK adds nothing further.
    EXPECT_EQ(saved, loaded);
    EXPECT_EQ(saved.GetDirectoryCount(), 1);
}

// Pan and zoom is a flag beside the display style, not a style code. Choosing its button sets the
// flag and leaves the code alone, while choosing another button clears the flag and stores that
// button's code.
TEST(SettingsDialog, PanAndZoomIsTheSixthStyleAndKeepsTheFiveStylesChoice) {
    TSettings stored = Stored();  // Parading
    stored.SetPanAndZoom(true);
    TSettingsDialogValues v = DialogValuesFromSettings(stored, 1024, 768);
    EXPECT_EQ(v.StyleRadio, kPanAndZoomRadio);
    EXPECT_FALSE(SizeControlsApply(v.StyleRadio));
    EXPECT_EQ(SettingsFromDialogValues(stored, v), stored);  // older copies still show Parading

    v.StyleRadio = 1;  // Centered
    EXPECT_TRUE(SizeControlsApply(v.StyleRadio));
    TSettings saved = SettingsFromDialogValues(stored, v);
    EXPECT_FALSE(saved.GetPanAndZoom());
    EXPECT_EQ(saved.GetDisplayStyle(), dsCentered);

    v.StyleRadio = kPanAndZoomRadio;
    // Starting from `saved` matters: the style to be kept is now Centered, no longer the Parading
    // of `stored`.
    saved = SettingsFromDialogValues(saved, v);
    EXPECT_TRUE(saved.GetPanAndZoom());
    EXPECT_EQ(saved.GetDisplayStyle(), dsCentered);
    // The size fields keep their values while greyed out.
    EXPECT_EQ(saved.GetMaxWidth(), 800);
    EXPECT_TRUE(saved.GetStretchToMax());
    // The size controls apply to every style button that comes before pan and zoom.
    for (int radio = 0; radio < kPanAndZoomRadio; ++radio) EXPECT_TRUE(SizeControlsApply(radio)) << radio;
}

// The boxes stand in the order date, place, title, folder. A changed selection is stored in that
// order, while an unchanged one keeps the order it was loaded with.
TEST(SettingsDialog, CaptionPartBoxesMapToTheDetailsInTheirOwnOrder) {
    using Parts = std::array<bool, kCaptionDetailCount>;
    struct Case {
        // `stored` is loaded, `shown` is what the boxes must then say, `ticked` replaces it, and
        // `saved` is the expected result. Folder and date with all four boxes ticked, for example,
        // become date, place, title, folder.
        std::vector<TCaptionDetail> stored;
        Parts shown;
        Parts ticked;
        std::vector<TCaptionDetail> saved;
    };
    const Case cases[] = {
        {{}, {false, false, false, false}, {true, false, false, true}, {cdDate, cdFolder}},
        {{cdTitle}, {false, false, true, false}, {false, true, true, false}, {cdPlace, cdTitle}},
        {{cdFolder, cdDate},
         {true, false, false, true},
         {true, true, true, true},
         {cdDate, cdPlace, cdTitle, cdFolder}},
        {{cdPlace, cdDate}, {true, true, false, false}, {false, false, false, false}, {}},
        // The same parts left as they were keep the order the file gave them.
        {{cdFolder, cdTitle, cdDate},
         {true, false, true, true},
         {true, false, true, true},
         {cdFolder, cdTitle, cdDate}},
    };
    for (const Case& c : cases) {
        TSettings stored = Stored();
        stored.SetCaptionDetails(c.stored);
        TSettingsDialogValues v = DialogValuesFromSettings(stored, 1024, 768);
        // The stored parts are printed as text on failure, to identify the row.
        EXPECT_EQ(v.CaptionParts, c.shown) << CaptionDetailsToText(c.stored);
        v.CaptionParts = c.ticked;
        EXPECT_EQ(SettingsFromDialogValues(stored, v).GetCaptionDetails(), c.saved) << CaptionDetailsToText(c.stored);
    }
}

// The item index equals the number of stars, from 0 to 5, in both directions.
TEST(SettingsDialog, MinimumRatingIsTheDropDownsItem) {
    for (int stars = 0; stars <= 5; ++stars) {
        TSettings stored = Stored();
        stored.SetMinimumRating(stars);
        TSettingsDialogValues v = DialogValuesFromSettings(stored, 1024, 768);
        EXPECT_EQ(v.MinimumRatingIndex, stars);
        // As 5 is odd, 5 - stars always differs from stars (2 becomes 3), so a result taken from
        // the stored value instead of the index would fail.
        v.MinimumRatingIndex = 5 - stars;
        EXPECT_EQ(SettingsFromDialogValues(stored, v).GetMinimumRating(), 5 - stars);
        v.MinimumRatingIndex = -1;  // no item selected: the stored value stays
        EXPECT_EQ(SettingsFromDialogValues(stored, v).GetMinimumRating(), stars);
    }
}

}  // namespace
}  // namespace vistello

#include "CaptionLine.h"

#include <gtest/gtest.h>

#include "MiscUtils.h"
#include "PictureLoading.h"

namespace vistello {
namespace {

// Every fact is filled in, so a part absent from an expected line is absent because the details
// did not ask for it.
const TCaptionFacts kAll{"12 March 2019", "Sintra, Portugal", "Summer trip"};

// The list of details sets both the choice and the order of the parts, and the name comes last
// whatever they are. Facts that were not asked for are left out even when present, and with
// nothing to show the line is empty.
TEST(CaptionLine, ThePartsInTheirOrderThenTheName) {
    const struct {
        std::vector<TCaptionDetail> details;
        TCaptionFacts facts;
        const char* folder;
        const char* name;
        const char* line;
    } cases[] = {
        {{cdDate, cdPlace, cdTitle}, kAll, "Album", "", "12 March 2019 \xC2\xB7 Sintra, Portugal \xC2\xB7 Summer trip"},
        {{cdDate, cdPlace, cdTitle},
         kAll,
         "Album",
         "IMG_2041",
         "12 March 2019 \xC2\xB7 Sintra, Portugal \xC2\xB7 Summer trip \xC2\xB7 IMG_2041"},
        {{cdFolder, cdTitle, cdDate}, kAll, "Album", "", "Album \xC2\xB7 Summer trip \xC2\xB7 12 March 2019"},
        // A part the photo lacks goes with its separator.
        {{cdDate, cdPlace, cdTitle},
         {"12 March 2019", "", "Summer trip"},
         "",
         "",
         "12 March 2019 \xC2\xB7 Summer trip"},
        {{cdDate, cdPlace}, {"", "", "ignored"}, "", "IMG_2041", "IMG_2041"},
        {{cdPlace, cdFolder}, {"", "Sintra, Portugal", ""}, "", "C:\\a.jpg", "Sintra, Portugal \xC2\xB7 C:\\a.jpg"},
        {{cdDate, cdPlace, cdTitle, cdFolder}, {}, "", "", ""},
        {{}, kAll, "Album", "IMG_2041", "IMG_2041"},
    };
    for (const auto& c : cases) EXPECT_EQ(CaptionLine(c.details, c.facts, c.folder, c.name), c.line) << c.line;
}

// Only the innermost folder counts. A file in a drive's root or a bare file name has none and
// gives an empty string, so the drive itself is never taken for a folder.
TEST(CaptionLine, TheFolderIsTheOneThePictureLiesIn) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\Photos\\Summer trip\\IMG_2041.jpg", "Summer trip"},
        {"C:\\Photos\\IMG_2041.jpg", "Photos"},
        {"C:\\IMG_2041.jpg", ""},
        {"\\\\server\\share\\2019\\a.jpg", "2019"},
        {"D:\\Fotos\\K\xC3\xB6ln\\a.jpg", "K\xC3\xB6ln"},
        {"a.jpg", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderName(c.path), c.folder) << c.path;
}

// In the table the second member of the expected change is set only under csNone, where it is true
// because there is text to show. A failed load ignores the details, and under csNone it names the
// full path.
TEST(CaptionLine, ALoadWithDetailsCaptionsByTheStyle) {
    const std::string path = "C:\\Photos\\Summer trip\\IMG_2041.jpg";
    const std::vector<TCaptionDetail> details{cdDate, cdFolder};
    const TCaptionFacts facts{"12 March 2019", "", ""};
    const struct {
        TCaptionStyle style;
        bool loaded;
        TCaptionFacts facts;
        TCaptionChange expected;
    } cases[] = {
        {csFileNameOnly, true, facts, {"12 March 2019 \xC2\xB7 Summer trip \xC2\xB7 IMG_2041", std::nullopt}},
        {csFullPath, true, facts, {"12 March 2019 \xC2\xB7 Summer trip \xC2\xB7 " + path, std::nullopt}},
        {csNone, true, facts, {"12 March 2019 \xC2\xB7 Summer trip", true}},
        // Failures are captioned as ever.
        {csFileNameOnly, false, facts, {"Error loading IMG_2041", std::nullopt}},
        {csNone, false, facts, {"Error loading " + path, true}},
    };
    // The style and the load result are printed on a mismatch, as the cases have no names.
    for (const auto& c : cases)
        EXPECT_EQ(CaptionForLoad(c.style, path, c.loaded, details, c.facts), c.expected) << c.style << c.loaded;
    // Under csNone a picture with nothing to tell has no caption.
    EXPECT_EQ(CaptionForLoad(csNone, "C:\\a.jpg", true, {cdDate, cdFolder}, {}), (TCaptionChange{std::nullopt, false}));
    // Without details, exactly as before.
    for (TCaptionStyle style : {csNone, csFileNameOnly, csFullPath})
        for (bool loaded : {true, false})
            EXPECT_EQ(CaptionForLoad(style, path, loaded, {}, facts), CaptionForLoad(style, path, loaded));
}

TEST(CaptionLine, FactsFromTheMetadata) {
    // A plain day.month.year without leading zeros keeps the expected dates independent of the
    // system's regional settings.
    const auto format = [](savers::TCalendarDate d) {
        return std::to_string(d.Day) + "." + std::to_string(d.Month) + "." + std::to_string(d.Year);
    };
    savers::TPictureMetadata m;
    m.DateTimeOriginal = "2019:03:12 14:05:09";
    // Degrees, minutes and seconds as fractions: 38 + 47/60 + 53/3600 is about 38.798 north. The
    // longitude comes to about 9.388, and its W makes it negative, which lands in Sintra.
    m.GpsLatitude = {{38, 1}, {47, 1}, {53, 1}};
    m.GpsLatitudeRef = "N";
    m.GpsLongitude = {{9, 1}, {23, 1}, {17, 1}};
    m.GpsLongitudeRef = "W";
    m.XpTitle = "Summer trip";
    const savers::TCalendarDate written{2020, 1, 2};
    // The three flags ask for date, place and title, in that order.
    EXPECT_EQ(CaptionFactsFrom({true, true, true}, m, written, format),
              (TCaptionFacts{"12.3.2019", "Sintra, Portugal", "Summer trip"}));
    // Only what is asked for.
    EXPECT_EQ(CaptionFactsFrom({false, true, false}, m, written, format), (TCaptionFacts{"", "Sintra, Portugal", ""}));
    // No date taken: the file's; a blank EXIF date counts as none.
    m.DateTimeOriginal = "0000:00:00 00:00:00";
    EXPECT_EQ(CaptionFactsFrom({true, false, false}, m, written, format).Date, "2.1.2020");
    // With neither an EXIF date nor a file date the part stays empty, so the formatter has nothing
    // to format.
    EXPECT_EQ(CaptionFactsFrom({true, false, false}, m, std::nullopt, format).Date, "");
    // No position, no place.
    m.GpsLatitudeRef.clear();
    // One missing hemisphere letter is enough to drop the place, though the numbers are all still
    // there.
    EXPECT_EQ(CaptionFactsFrom({false, true, false}, m, written, format).Place, "");
    // The folder comes from the path, so it needs no metadata; a single detail that does, such as
    // the title, is enough to require it.
    EXPECT_FALSE(TCaptionNeeds::For({cdFolder}).Metadata());
    EXPECT_TRUE(TCaptionNeeds::For({cdFolder, cdTitle}).Metadata());
}

// A loader whose pictures come with facts, as the imaging loader's do.
class FactsLoader : public TPictureLoader {
public:
    // Fails by file name, so a test can place a failure anywhere in the list; a failed load leaves
    // the output untouched.
    bool Load(const std::string& path, TPictureReader, const TPictureSizing&, TLoadedPicture& out) override {
        if (path.ends_with("bad.jpg")) return false;
        out.Natural = {4, 3};
        out.Bitmap = {4, 3, std::vector<std::uint32_t>(12)};
        out.Facts.Title = "Title of " + std::string(FileNamePart(path));
        return true;
    }
};

TEST(CaptionLine, TheShowCaptionsEachPictureWithItsOwnFacts) {
    FactsLoader loader;
    TPictureShow show({"C:\\Trip\\a.jpg", "C:\\Trip\\bad.jpg", "C:\\Trip\\b.jpg"}, {}, csFileNameOnly,
                      {cdTitle, cdFolder});
    EXPECT_EQ(show.LoadNextPicture(loader).Caption.Text, "Title of a.jpg \xC2\xB7 Trip \xC2\xB7 a");
    // The failure sits between two good pictures to show that the first one's title neither
    // appears in the error caption nor carries over to the third. Each load moves the show on, so
    // the order of these calls matters.
    EXPECT_EQ(show.LoadNextPicture(loader).Caption.Text, "Error loading bad");
    EXPECT_EQ(show.LoadNextPicture(loader).Caption.Text, "Title of b.jpg \xC2\xB7 Trip \xC2\xB7 b");
}

}  // namespace
}  // namespace vistello

/*
 * Checks the decisions behind showing a picture: its display size, the reader its path calls for,
 * its caption, and which path comes next. The sizing, reader and caption tests compare results
 * with tables of cases. The show tests drive a TPictureShow through a FakeLoader that answers from
 * a map instead of the disk: LoadNextPicture hands it the next path, if there is one, moves the
 * walk on and returns a step telling what happened. The show keeps its place between calls, so the
 * order of loads, StepBack and ContinueWith within a test decides the values expected after them.
 */
#include "PictureLoading.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace vistello {
namespace {

// Width leads for landscape and square pictures, height for portrait ones. With stretching only
// the leading side is brought to its maximum and the other follows by ratio: 100 x 400 gets height
// 480 and width 100/400 x 480 = 120. Without stretching both maxima bind, and a picture within
// them keeps its own size.
TEST(PictureSizing, SizesFollowTheMaximaAndTheRatio) {
    const struct {
        int w0, h0, maxW, maxH;
        bool stretch;
        int w, h;
    } cases[] = {
        {1600, 1200, 640, 480, false, 640, 480},
        {300, 200, 640, 480, false, 300, 200},  // never enlarged without stretching
        {300, 200, 640, 480, true, 640, 427},   // 200/300 x 640 = 426.67
        {1000, 900, 640, 480, true, 640, 576},  // only the width is brought to its maximum
        {480, 960, 640, 480, false, 240, 480},  // portrait, too tall
        {480, 960, 640, 480, true, 240, 480},   // portrait, stretched by height
        {100, 400, 640, 480, true, 120, 480},
        {2000, 500, 640, 480, false, 640, 160},  // height step gives 1920 x 480, width step 640 x 160
        {640, 480, 640, 480, false, 640, 480},   // exactly at the maxima
        {700, 480, 640, 480, false, 640, 439},   // too wide only: 480/700 x 640 = 438.86
        {480, 480, 640, 480, true, 640, 640},    // square counts as landscape
        {256, 1, 640, 480, true, 640, 2},        // 2.5 rounds to even 2
        {256, 3, 640, 480, true, 640, 8},        // 7.5 rounds to even 8
        {256, 5, 640, 480, true, 640, 12},       // 12.5 rounds to 12
        {3, 256, 640, 480, true, 6, 480},        // 5.625 rounds to 6
        {3, 1024, 640, 480, true, 1, 480},       // 1.40625
        {1024, 3, 640, 480, false, 640, 2},      // 1.875
        {1, 1, 640, 480, true, 640, 640},
        {300, 200, 0, 0, false, 0, 0},     // maxima of 0 from a hand-edited file
        {300, 200, -5, 480, false, 0, 0},  // a negative maximum gives 0, not a negative size
    };
    for (const auto& c : cases) {
        const TPictureSizing sizing{c.maxW, c.maxH, c.stretch};
        // The sizes are compared exactly, so a change of rounding mode shows up here. The streamed
        // text names the row, since the assertion line is the same for all of them.
        EXPECT_EQ(sizing.DisplaySize({c.w0, c.h0}), (TPictureSize{c.w, c.h}))
            << c.w0 << "x" << c.h0 << " max " << c.maxW << "x" << c.maxH << (c.stretch ? " stretched" : "");
    }
}

// The arguments are a numerator and a denominator. Exact halves go to the even neighbour on both
// sides of zero: 5/2 = 2.5 gives 2, 7/2 = 3.5 gives 4, and the negatives mirror them. Other
// fractions go to the nearest integer, 1280/3 = 426.67 to 427 and 1279/3 = 426.33 to 426.
TEST(PictureSizing, RoundsExactHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(5, 2), 2);
    EXPECT_EQ(RoundHalfEven(7, 2), 4);
    EXPECT_EQ(RoundHalfEven(-5, 2), -2);
    EXPECT_EQ(RoundHalfEven(-7, 2), -4);
    EXPECT_EQ(RoundHalfEven(1280, 3), 427);
    EXPECT_EQ(RoundHalfEven(1279, 3), 426);
    // A quotient too large for int is held at the largest int instead of wrapping, which is why
    // the numerator has to be 64 bits wide.
    EXPECT_EQ(RoundHalfEven(std::int64_t{1} << 40, 1), std::numeric_limits<int>::max());
}

// The product of a side and a maximum must be formed in more than 32 bits: 2 x 2147483647 no
// longer fits an int. Divided by 4 it is 1073741823.5, an exact half, so it rounds to the even
// 1073741824.
TEST(PictureSizing, HugeMaximaDoNotOverflow) {
    const TPictureSizing sizing{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), true};
    EXPECT_EQ(sizing.DisplaySize({2, 4}), (TPictureSize{1073741824, std::numeric_limits<int>::max()}));
    EXPECT_EQ(sizing.DisplaySize({4, 2}), (TPictureSize{std::numeric_limits<int>::max(), 1073741824}));
}

// Case does not matter, and only the extension of the file name counts: the folder "a.tif" must
// not send a jpg to the Tiff reader. The other extensions tried here go to the Picture reader.
TEST(PictureLoading, ReaderChosenByUpperCasedExtension) {
    EXPECT_EQ(ReaderForPath("C:\\a\\scan.tif"), TPictureReader::Tiff);
    EXPECT_EQ(ReaderForPath("C:\\a\\SCAN.Tif"), TPictureReader::Tiff);
    EXPECT_EQ(ReaderForPath("C:\\a.tif\\scan.jpg"), TPictureReader::Picture);
    EXPECT_EQ(ReaderForPath("C:\\a\\x.bmp"), TPictureReader::Picture);
    EXPECT_EQ(ReaderForPath("C:\\a\\x.gif"), TPictureReader::Picture);
}

// With csNone a success carries only "hide" and a failure carries both the error text and "show",
// so errors appear even when captions are off. The other two styles always carry a text and no
// visibility. A file name is cut at its first dot, not its last: "holiday.2019.jpg" gives
// "holiday", and ".jpg" gives an empty name.
TEST(PictureLoading, CaptionTextForEachStyleAndOutcome) {
    const std::string path = "C:\\Trips\\holiday.2019.jpg";
    const std::string bare = "C:\\Trips\\.jpg";
    const struct {
        TCaptionStyle style;
        std::string path;
        bool loaded;
        TCaptionChange expected;
    } cases[] = {
        {csNone, path, true, {std::nullopt, false}},
        {csNone, path, false, {"Error loading C:\\Trips\\holiday.2019.jpg", true}},
        {csFileNameOnly, path, true, {"holiday", std::nullopt}},
        {csFileNameOnly, path, false, {"Error loading holiday", std::nullopt}},
        {csFileNameOnly, bare, true, {"", std::nullopt}},
        {csFileNameOnly, bare, false, {"Error loading ", std::nullopt}},
        {csFullPath, path, true, {path, std::nullopt}},
        {csFullPath, path, false, {"Error loading C:\\Trips\\holiday.2019.jpg", std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptionForLoad(c.style, c.path, c.loaded), c.expected)
            << int(c.style) << " " << c.path << " " << c.loaded;
    }
}

// Natural sizes by path; a path that is not there fails, one marked -1 throws.
class FakeLoader : public TPictureLoader {
public:
    // Both members are public so that a test can fill the files before a walk and read the calls
    // after it.
    std::map<std::string, TPictureSize> files;
    std::vector<std::pair<std::string, TPictureReader>> calls;

    bool Load(const std::string& path, TPictureReader reader, const TPictureSizing& sizing,
              TLoadedPicture& out) override {
        // Recorded before the lookup, so that failed and throwing loads are in the list as well.
        calls.emplace_back(path, reader);
        const auto it = files.find(path);
        if (it == files.end()) return false;
        if (it->second.Width < 0) throw std::runtime_error("damaged");
        // Natural keeps the unscaled size while the bitmap gets the display size, so the show can
        // work out the size again later without another load.
        out.Natural = it->second;
        const TPictureSize size = sizing.DisplaySize(it->second);
        out.Bitmap.Width = size.Width;
        out.Bitmap.Height = size.Height;
        // Each pixel holds the picture's natural width, so a test can tell whose bitmap is on
        // screen: 1600 for a.jpg, 300 for c.tif. The cast comes before the multiplication so that
        // the product is formed in size_t rather than int.
        out.Bitmap.Pixels.assign(static_cast<std::size_t>(size.Width) * size.Height,
                                 static_cast<std::uint32_t>(it->second.Width));  // tags the picture
        return true;
    }
};

// The four paths cover the outcomes in turn: a good load, a missing file, a good load after a
// failure, and a loader that throws. The index names the entry to load next, so it moves on after
// failures too and returns to 0 after the fourth.
TEST(PictureShow, WalksTheListAndKeepsThePreviousPictureAfterAFailure) {
    FakeLoader loader;
    loader.files["C:\\a.jpg"] = {1600, 1200};
    loader.files["C:\\c.tif"] = {300, 200};
    loader.files["C:\\d.gif"] = {-1, -1};
    TPictureShow show({"C:\\a.jpg", "C:\\b.bmp", "C:\\c.tif", "C:\\d.gif"}, {640, 480, false}, csNone);

    TLoadStep step = show.LoadNextPicture(loader);
    EXPECT_TRUE(step.Loaded);
    EXPECT_EQ(step.Size, (TPictureSize{640, 480}));
    EXPECT_EQ(step.Caption, (TCaptionChange{std::nullopt, false}));
    EXPECT_EQ(show.PictureIndex(), 1);
    ASSERT_NE(show.Picture(), nullptr);
    // The 1600 is the tag FakeLoader writes, which proves that the bitmap belongs to a.jpg.
    EXPECT_EQ(show.Picture()->At(0, 0), 1600u);

    step = show.LoadNextPicture(loader);  // missing file: the previous picture stays, sized again
    EXPECT_FALSE(step.Loaded);
    EXPECT_EQ(step.Size, (TPictureSize{640, 480}));
    EXPECT_EQ(step.Caption, (TCaptionChange{"Error loading C:\\b.bmp", true}));
    EXPECT_EQ(show.Picture()->At(0, 0), 1600u);
    EXPECT_EQ(show.PictureIndex(), 2);

    step = show.LoadNextPicture(loader);  // the caption hides again on the next good picture
    EXPECT_TRUE(step.Loaded);
    EXPECT_EQ(step.Size, (TPictureSize{300, 200}));
    EXPECT_EQ(step.Caption.Visible, std::optional<bool>(false));
    EXPECT_EQ(show.Picture()->Width, 300);
    EXPECT_EQ(show.PictureIndex(), 3);

    // The exception must not leave LoadNextPicture. The bitmap and size of c.tif stay, just as
    // a.jpg stayed when b.bmp was missing.
    step = show.LoadNextPicture(loader);  // a loader that throws counts as a failed load
    EXPECT_FALSE(step.Loaded);
    EXPECT_EQ(step.Size, (TPictureSize{300, 200}));
    EXPECT_EQ(show.Picture()->At(0, 0), 300u);
    EXPECT_EQ(show.PictureIndex(), 0);

    show.LoadNextPicture(loader);  // round again, same order
    EXPECT_EQ(show.PictureIndex(), 1);
    // One loader call for each step, in list order, with the reader chosen anew from each path. A
    // retry or a skipped entry after a failure would change this list.
    EXPECT_EQ(loader.calls,
              (std::vector<std::pair<std::string, TPictureReader>>{{"C:\\a.jpg", TPictureReader::Picture},
                                                                   {"C:\\b.bmp", TPictureReader::Picture},
                                                                   {"C:\\c.tif", TPictureReader::Tiff},
                                                                   {"C:\\d.gif", TPictureReader::Picture},
                                                                   {"C:\\a.jpg", TPictureReader::Picture}}));
}

// With nothing loaded yet there is no earlier picture to fall back on, so Picture() stays null and
// the step's size comes from the empty control. A later good load still works: 1000 x 500 becomes
// 640 x 320.
TEST(PictureShow, FirstPictureFailingLeavesNoPicture) {
    FakeLoader loader;
    loader.files["C:\\good.jpg"] = {1000, 500};
    {
        TPictureShow show({"C:\\bad.jpg", "C:\\good.jpg"}, {640, 480, false}, csFileNameOnly);
        const TLoadStep step = show.LoadNextPicture(loader);
        EXPECT_FALSE(step.Loaded);
        EXPECT_EQ(show.Picture(), nullptr);
        EXPECT_EQ(step.Size, (TPictureSize{33, 33}));  // the empty control keeps its size
        EXPECT_EQ(step.Caption, (TCaptionChange{"Error loading bad", std::nullopt}));
        EXPECT_EQ(show.LoadNextPicture(loader).Size, (TPictureSize{640, 320}));
        EXPECT_NE(show.Picture(), nullptr);
    }
    {
        // Stretched, the empty control's 33 x 33 is brought to the maximum width.
        TPictureShow show({"C:\\bad.jpg"}, {640, 480, true}, csFullPath);
        const TLoadStep step = show.LoadNextPicture(loader);
        EXPECT_EQ(step.Size, (TPictureSize{640, 640}));
        EXPECT_EQ(step.Caption, (TCaptionChange{"Error loading C:\\bad.jpg", std::nullopt}));
        // A list of one wraps at once, so the failed path is tried again on the next call and
        // gives the same size.
        EXPECT_EQ(show.PictureIndex(), 0);
        EXPECT_EQ(show.LoadNextPicture(loader).Size, (TPictureSize{640, 640}));
        EXPECT_EQ(show.Picture(), nullptr);
    }
}

// The paths a walk shows, one load each.
std::vector<std::string> Walk(TPictureShow& show, FakeLoader& loader, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        // The path is read and copied before the load, because LoadNextPicture moves the walk on
        // and NextPath would then name the following entry. A null pointer, meaning nothing is
        // left to show, is recorded as an empty string.
        const std::string* next = show.NextPath();
        paths.push_back(next ? *next : "");
        show.LoadNextPicture(loader);
    }
    return paths;
}

// The loader holds no files, so each load here fails; the walk and its history move on all the
// same. StepBack makes the picture before the one on screen the next to load, and returns false
// without one.
TEST(PictureShow, StepsBackThroughTheLastFiftyAndForwardAgainThroughTheSame) {
    FakeLoader loader;
    using Paths = std::vector<std::string>;
    {
        TPictureShow show({"a", "b", "c"}, {640, 480, false}, csNone);
        EXPECT_FALSE(show.StepBack()) << "nothing shown yet";
        EXPECT_EQ(Walk(show, loader, 1), Paths{"a"});
        EXPECT_FALSE(show.StepBack()) << "nothing before the first picture";
        EXPECT_EQ(Walk(show, loader, 3), (Paths{"b", "c", "a"}));
        // The last four shown were a, b, c, a. One step back from the second a makes c next, which
        // lies at the end of the list, and the walk then runs on in list order.
        ASSERT_TRUE(show.StepBack());
        EXPECT_EQ(Walk(show, loader, 3), (Paths{"c", "a", "b"})) << "back across the end of the list";
        // Two steps in a row go back two pictures without a load between them: from b on screen to
        // a, then to c.
        ASSERT_TRUE(show.StepBack());
        ASSERT_TRUE(show.StepBack());
        EXPECT_FALSE(show.StepBack()) << "a list of three has two pictures before the one on screen";
        EXPECT_EQ(Walk(show, loader, 2), (Paths{"c", "a"}));
    }
    {
        int dealt = 0;
        Paths heard;
        TPictureShow show({"listed"}, {640, 480, false}, csNone);
        // The counter shows when the show asks for a path, and the numbered names show in which
        // order the paths come out.
        show.DealFrom([&]() -> std::optional<std::string> { return "p" + std::to_string(dealt++); });
        show.OnShown([&](const std::string& path) { heard.push_back(path); });
        show.ContinueWith({"other"});  // a dealt walk keeps to its deal
        EXPECT_EQ(Walk(show, loader, 3), (Paths{"p0", "p1", "p2"}));
        // Looking at the next path deals p3 before it is shown. It has to be kept, since the deal
        // will not give it a second time.
        EXPECT_EQ(*show.NextPath(), "p3");
        EXPECT_EQ(dealt, 4) << "deals only what it is asked for";
        ASSERT_TRUE(show.StepBack());
        EXPECT_EQ(Walk(show, loader, 4), (Paths{"p1", "p2", "p3", "p4"})) << "the one dealt ahead is not lost";
        // Walking p1 to p4 takes only p4 from the deal; p1 and p2 come from the history and p3 was
        // already waiting.
        EXPECT_EQ(dealt, 5);
        // The listener hears a path each time it comes up, repeats after a step back and failed
        // loads included.
        EXPECT_EQ(heard, (Paths{"p0", "p1", "p2", "p1", "p2", "p3", "p4"}));

        Walk(show, loader, 100);
        // The 100 further loads end with p104 on screen. Stepping back until refused gives
        // kKeptBehind steps and ends at p54, which is 104 - 50.
        int back = 0;
        while (show.StepBack()) ++back;
        EXPECT_EQ(back, TPictureShow::kKeptBehind);
        EXPECT_EQ(*show.NextPath(), "p54");
        // The list must not grow with the length of the show: there is room for the pictures
        // behind, the one on screen and one dealt ahead.
        EXPECT_LE(show.PictureList().size(), static_cast<std::size_t>(TPictureShow::kKeptBehind + 2));
    }
    {
        TPictureShow show({}, {640, 480, false}, csNone);
        // A deal with nothing to give must end in a null path and a failed step, not in a loop
        // that keeps asking.
        show.DealFrom([]() -> std::optional<std::string> { return std::nullopt; });
        EXPECT_EQ(show.NextPath(), nullptr);
        EXPECT_FALSE(show.LoadNextPicture(loader).Loaded);
    }
}

// With no entries there is no path to hand over, so the loader must not be called at all and the
// index stays 0.
TEST(PictureShow, EmptyListLoadsNothing) {
    FakeLoader loader;
    TPictureShow show({}, {640, 480, false}, csNone);
    const TLoadStep step = show.LoadNextPicture(loader);
    EXPECT_FALSE(step.Loaded);
    EXPECT_TRUE(loader.calls.empty());
    EXPECT_EQ(show.PictureIndex(), 0);
}

TEST(PictureShow, TheCompleteListGoesOnAfterThePictureShownLast) {
    // A provisional list of three, `shown` of them shown, then the complete
    // list: the walk goes on after the entry shown last, wherever the complete
    // list has it, from the start when it has it not.
    const TPictureList provisional{"C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg"};
    // index is the entry expected to load next, one past the place of the last shown path in the
    // complete list. After b in {x, a, b, c} that is 3; when b is the last of three entries, 3
    // wraps to 0.
    const struct {
        int shown;
        TPictureList complete;
        int index;
    } cases[] = {
        {1, {"C:\\x.jpg", "C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg"}, 2},  // after a
        {2, {"C:\\x.jpg", "C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg"}, 3},  // after b
        {3, {"C:\\c.jpg", "C:\\x.jpg", "C:\\a.jpg"}, 1},               // after c, the index back at 0
        {2, {"C:\\x.jpg", "C:\\y.jpg", "C:\\b.jpg"}, 0},               // b ends the list: round again
        {2, {"C:\\x.jpg", "C:\\y.jpg"}, 0},                            // b is gone
    };
    for (const auto& c : cases) {
        FakeLoader loader;
        TPictureShow show(provisional, {640, 480, false}, csNone);
        // The loader is empty, so these loads fail; the entry tried last still counts as the one
        // shown last.
        for (int i = 0; i < c.shown; ++i) show.LoadNextPicture(loader);
        show.ContinueWith(c.complete);
        EXPECT_EQ(show.PictureIndex(), c.index) << "after " << c.shown << " shown";
        EXPECT_EQ(show.PictureList(), c.complete);
    }
}

}  // namespace
}  // namespace vistello

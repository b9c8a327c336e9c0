/*
 * Runs the slideshow tick by tick and checks where pictures go and which drawing calls are made.
 * The tests call Start first and then MoveTick, SwitchTick or ShowNextNow, which stand in for the
 * timers and a request for the next picture. Most of them read one log shared by the canvas and
 * the picture source, so the order of erasing, loading and drawing is checked along with the
 * coordinates. Scripted random numbers make positions predictable. The high-DPI tests repeat the
 * motion at larger scales, and one of them uses a canvas of real pixels to look for leftovers.
 * Caption placement and font styles are checked as plain lookups.
 */
#include "SaverShow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "RecordingCanvas.h"

namespace vistello {
namespace {

using ::testing::ElementsAre;
using testing::FakePictures;
using testing::MaxRandom;
using testing::RecordingCanvas;
using testing::ScriptedRandom;

// Wires a show to its doubles. Members are built in the order they are declared, so log has to
// come before canvas and pictures, which keep references to it, and show comes last because its
// constructor is given the other members.
struct Rig {
    explicit Rig(TDisplayStyle style, std::vector<PictureSize> sizes, int screenW = 800, int screenH = 600)
        : canvas(log), pictures(log, std::move(sizes)), show(style, screenW, screenH, canvas, pictures, random) {}
    std::vector<std::string> log;
    RecordingCanvas canvas;
    FakePictures pictures;
    ScriptedRandom random;
    SaverShow show;
};

TEST(Bouncing, StartsCentredAndReachesTheRightEdgeAfter80Ticks) {
    Rig rig(dsBouncing, {{640, 480}});
    rig.show.Start();
    // ElementsAre demands the exact calls in the exact order, so one extra call fails the test.
    EXPECT_THAT(rig.log, ElementsAre("load"));  // nothing drawn until the first tick
    EXPECT_TRUE(rig.show.UsesMoveTimer());
    EXPECT_EQ(rig.show.PicLeft, 80);
    EXPECT_EQ(rig.show.PicTop, 60);
    EXPECT_EQ(rig.show.PicRight, 720);
    EXPECT_EQ(rig.show.PicBottom, 540);

    // Both edges move one pixel a tick. The right edge starts at 720, stands at 799 after 79 ticks
    // and touches 800 on the 80th, where the direction flips in the same tick.
    for (int tick = 1; tick < 80; ++tick) rig.show.MoveTick();
    EXPECT_EQ(rig.show.PicRight, 799);
    EXPECT_FALSE(rig.show.MovingLeft);
    rig.show.MoveTick();
    EXPECT_EQ(rig.show.PicRight, 800);
    EXPECT_EQ(rig.show.PicLeft, 160);
    EXPECT_TRUE(rig.show.MovingLeft);
    // The bottom edge was reached on the 60th tick.
    EXPECT_EQ(rig.show.PicTop, 100);
    // The bottom edge goes from 540 to 600 in 60 ticks, which puts the top at 120. The remaining
    // 20 ticks move it up again to 100.
    EXPECT_TRUE(rig.show.MovingUp);
}

TEST(Bouncing, EraseLinesDownRightThenUpLeft) {
    Rig rig(dsBouncing, {{640, 480}});
    rig.show.Start();
    rig.log.clear();
    rig.show.MoveTick();
    // Down: the row just left; right: the column just left.
    EXPECT_THAT(rig.log, ElementsAre("erase 79,60,721,60", "erase 80,60,80,542", "draw 81,61,721,541"));

    // The directions are public state read by the next tick, so setting them here turns the
    // picture without running it to an edge.
    rig.show.MovingUp = true;
    rig.show.MovingLeft = true;
    rig.log.clear();
    rig.show.MoveTick();
    // Up: the exclusive bottom row; left: the exclusive right column, taken
    // with the rectangle the vertical step left.
    EXPECT_THAT(rig.log, ElementsAre("erase 80,541,722,541", "erase 721,59,721,541", "draw 80,60,720,540"));
}

TEST(Bouncing, TurnsAtEveryEdge) {
    Rig rig(dsBouncing, {{100, 100}}, 300, 200);
    rig.show.Start();
    ASSERT_EQ(rig.show.PicLeft, 100);
    ASSERT_EQ(rig.show.PicTop, 50);
    // The starting extremes lie far outside the reachable range, so the first tick replaces them.
    int minLeft = 1000, maxRight = -1000, minTop = 1000, maxBottom = -1000;
    // The free span is 200 pixels across and 100 down, so 2000 single-pixel ticks cross it many
    // times both ways. The size checks inside the loop catch a turn that moves one edge without
    // the opposite one.
    for (int tick = 0; tick < 2000; ++tick) {
        rig.show.MoveTick();
        minLeft = std::min(minLeft, rig.show.PicLeft);
        maxRight = std::max(maxRight, rig.show.PicRight);
        minTop = std::min(minTop, rig.show.PicTop);
        maxBottom = std::max(maxBottom, rig.show.PicBottom);
        ASSERT_EQ(rig.show.PicRight - rig.show.PicLeft, 100);
        ASSERT_EQ(rig.show.PicBottom - rig.show.PicTop, 100);
    }
    EXPECT_EQ(minLeft, 0);
    EXPECT_EQ(maxRight, 300);
    EXPECT_EQ(minTop, 0);
    EXPECT_EQ(maxBottom, 200);
}

// A move tick touches only the picture's rectangle and at most two lines; the
// screen is cleared only when Parading brings the next picture.
TEST(MoveTicks, DrawOnlyThePictureAndTwoLines) {
    for (TDisplayStyle style : {dsBouncing, dsParading}) {
        Rig rig(style, {{640, 480}, {100, 700}, {900, 50}});
        rig.show.Start();
        int replacements = 0;
        for (int tick = 0; tick < 3000; ++tick) {
            rig.log.clear();
            rig.show.MoveTick();
            // An ordinary tick logs two erases and a draw. A replacement puts a repaint and a load
            // before the draw, which makes five entries, so the log size tells the two kinds
            // apart.
            const bool replaced = rig.log.size() == 5;
            replacements += replaced;
            ASSERT_EQ(rig.log.size(), replaced ? 5u : 3u) << tick;
            // rfind with start position 0 can match only at the beginning, so this tests for a
            // prefix.
            EXPECT_EQ(rig.log[0].rfind("erase ", 0), 0u);
            EXPECT_EQ(rig.log[1].rfind("erase ", 0), 0u);
            if (replaced) {
                EXPECT_EQ(style, dsParading);
                EXPECT_EQ(rig.log[2], "repaint");
                EXPECT_EQ(rig.log[3], "load");
            }
            EXPECT_EQ(rig.log.back().rfind("draw ", 0), 0u);
        }
        if (style == dsParading) {
            // The pictures leave after 721, 451 and 851 ticks for widths 640, 100 and 900, so the
            // third replacement comes at tick 2023, well within the 3000.
            EXPECT_GE(replacements, 3);
        }
    }
}

TEST(Bouncing, PictureAsWideAsTheScreenJitters) {
    // With no free width the picture starts at 0. The first step takes the right edge to 801 and
    // turns it, the second takes the left edge back to 0 and turns it again, so it swings between
    // 0 and 1 while the vertical motion goes on normally.
    Rig rig(dsBouncing, {{800, 300}});
    rig.show.Start();
    std::vector<int> lefts, tops;
    for (int tick = 0; tick < 6; ++tick) {
        rig.show.MoveTick();
        lefts.push_back(rig.show.PicLeft);
        tops.push_back(rig.show.PicTop);
    }
    EXPECT_THAT(lefts, ElementsAre(1, 0, 1, 0, 1, 0));
    EXPECT_THAT(tops, ElementsAre(151, 152, 153, 154, 155, 156));
}

struct SwitchCase {
    int left, top;          // corner before the switch
    PictureSize next;       // the new picture
    int wantLeft, wantTop;  // corner after it
};

class BouncingSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(BouncingSwitch, KeepsTheCornerOrPullsBackToFivePixels) {
    const SwitchCase c = GetParam();
    Rig rig(dsBouncing, {{100, 100}, c.next});
    rig.show.Start();
    // Only the corner is set, so PicRight and PicBottom are out of date until the switch works
    // them out from the new size.
    rig.show.PicLeft = c.left;
    rig.show.PicTop = c.top;
    // Start leaves the picture moving right, so a switch that reset the direction would be
    // noticed.
    rig.show.MovingLeft = true;
    rig.log.clear();
    rig.show.SwitchTick();
    // The new picture is drawn in the switch's own tick: no frame without one.
    EXPECT_THAT(rig.log, ElementsAre("repaint", "load",
                                     "draw " + RecordingCanvas::Four(c.wantLeft, c.wantTop, c.wantLeft + c.next.width,
                                                                     c.wantTop + c.next.height)));
    EXPECT_EQ(rig.show.PicLeft, c.wantLeft);
    EXPECT_EQ(rig.show.PicTop, c.wantTop);
    EXPECT_EQ(rig.show.PicRight, c.wantLeft + c.next.width);
    EXPECT_EQ(rig.show.PicBottom, c.wantTop + c.next.height);
    EXPECT_TRUE(rig.show.MovingLeft);  // directions survive a switch
    EXPECT_FALSE(rig.show.MovingUp);
}

// Each axis is tested separately against the 800 x 600 screen. With the corner at 501 a 300 wide
// picture would end at 801, so it goes to 800 - 300 - 5 = 495, while 500 ends exactly at 800 and
// stays. The same sum gives a negative corner for a picture larger than the screen: 800 - 1000 - 5
// = -205.
INSTANTIATE_TEST_SUITE_P(Corners, BouncingSwitch,
                         ::testing::Values(SwitchCase{10, 20, {300, 200}, 10, 20},
                                           SwitchCase{500, 400, {300, 200}, 500, 400},   // exactly touches both edges
                                           SwitchCase{501, 20, {300, 200}, 495, 20},     // past the right edge
                                           SwitchCase{10, 450, {300, 200}, 10, 395},     // past the bottom edge
                                           SwitchCase{700, 550, {640, 480}, 155, 115},   // both
                                           SwitchCase{0, 0, {1000, 700}, -205, -105}));  // larger than the screen

TEST(Parading, ReplacedWhenTheLeftEdgePassesTheScreenWidth) {
    Rig rig(dsParading, {{640, 480}, {320, 240}});
    // The script has to be in place before Start, which draws the first height. The assignment
    // also empties the recorded spans.
    rig.random = ScriptedRandom({37, 5});
    rig.show.Start();
    EXPECT_TRUE(rig.show.UsesMoveTimer());
    EXPECT_EQ(rig.show.PicLeft, -640);
    EXPECT_EQ(rig.show.PicTop, 37);
    // The height is drawn from the free rows, 600 - 480 = 120; the second picture gives 600 - 240
    // = 360.
    EXPECT_THAT(rig.random.spans, ElementsAre(120));

    rig.log.clear();
    rig.show.MoveTick();
    // The picture moves two columns a tick. Column -639 is uncovered too but is not erased here;
    // the next tick starts with it, as its left edge is then -638.
    EXPECT_THAT(rig.log, ElementsAre("erase -641,37,-641,517", "erase -640,37,-640,517", "draw -638,37,2,517"));
    // After 720 ticks the left edge is at -640 + 2 * 720 = 800. That is not yet past the screen
    // width, so the picture is replaced one tick later.
    for (int tick = 2; tick <= 720; ++tick) rig.show.MoveTick();
    EXPECT_EQ(rig.show.PicLeft, 800);
    EXPECT_EQ(rig.pictures.loads, 1);

    rig.log.clear();
    rig.show.MoveTick();  // tick 721
    EXPECT_THAT(rig.log,
                ElementsAre("erase 799,37,799,517", "erase 800,37,800,517", "repaint", "load", "draw -320,5,0,245"));
    EXPECT_EQ(rig.pictures.loads, 2);
    EXPECT_THAT(rig.random.spans, ElementsAre(120, 360));
}

TEST(Parading, SwitchTimerDoesNothingAndOnePictureParadesAgain) {
    Rig rig(dsParading, {{400, 300}});
    rig.show.Start();
    rig.log.clear();
    rig.show.SwitchTick();
    EXPECT_TRUE(rig.log.empty());
    // A 400 wide picture needs 601 ticks, since -400 + 2 * 600 is only 800. Two full passes add
    // two loads to the one made by Start, and the source hands out its single picture again.
    for (int tick = 0; tick < 2 * 601; ++tick) rig.show.MoveTick();
    EXPECT_EQ(rig.pictures.loads, 3);
}

TEST(ShowNextNow, ASwitchInEveryStyleAndInParadingTheNextPictureSetsOffAtOnce) {
    Rig parading(dsParading, {{640, 480}, {320, 240}});
    parading.random = ScriptedRandom({37, 5});
    parading.show.Start();
    // After 100 ticks the left edge is at -440, far from the end of its run, so the replacement
    // below comes from ShowNextNow alone.
    for (int tick = 0; tick < 100; ++tick) parading.show.MoveTick();
    parading.log.clear();
    parading.show.ShowNextNow();
    EXPECT_THAT(parading.log, ElementsAre("repaint", "load", "draw -320,5,0,245"));
    EXPECT_EQ(parading.show.PicLeft, -320);

    for (TDisplayStyle style : {dsBouncing, dsCentered, dsCollage, dsRandomPositions}) {
        // Two rigs with equal pictures and equal random values must give equal logs, so the
        // request is compared with the timer's own switch without spelling out the calls of each
        // style.
        Rig byKey(style, {{200, 100}, {300, 150}});
        Rig byTimer(style, {{200, 100}, {300, 150}});
        byKey.show.Start();
        byTimer.show.Start();
        byKey.log.clear();
        byTimer.log.clear();
        byKey.show.ShowNextNow();
        byTimer.show.SwitchTick();
        EXPECT_EQ(byKey.log, byTimer.log) << "style " << style;
        EXPECT_EQ(byKey.pictures.loads, 2) << "style " << style;
    }
}

TEST(Collage, DrawsAtStartAndPilesUpWithoutClearing) {
    Rig rig(dsCollage, {{300, 200}, {500, 100}});
    rig.random = ScriptedRandom({11, 22, 33, 44});
    rig.show.Start();
    EXPECT_FALSE(rig.show.UsesMoveTimer());
    EXPECT_THAT(rig.log, ElementsAre("load", "draw 11,22,311,222"));
    rig.log.clear();
    rig.show.SwitchTick();
    rig.show.SwitchTick();
    // There is no repaint between the draws, so earlier pictures stay. The script runs out after
    // 44, and the third picture therefore lands at 0,0.
    EXPECT_THAT(rig.log, ElementsAre("load", "draw 33,44,533,144", "load", "draw 0,0,300,200"));
    // Each picture asks for a left span and then a top span, the screen size less its own: 800 -
    // 300 and 600 - 200 for the first.
    EXPECT_THAT(rig.random.spans, ElementsAre(500, 400, 300, 500, 500, 400));
}

TEST(ControlStyles, CenteredCutsLargePicturesEquallyAndSwitchesHiddenControl) {
    Rig rig(dsCentered, {{640, 480}, {1000, 700}});
    rig.show.Start();
    EXPECT_FALSE(rig.show.UsesMoveTimer());
    EXPECT_THAT(rig.log, ElementsAre("load", "move control 80,60", "show control"));
    rig.log.clear();
    rig.show.SwitchTick();
    // The control is hidden before the load and shown after the move, so the new picture never
    // appears at the old position. Half the negative free space, (800 - 1000) / 2 = -100, cuts the
    // same amount off both sides.
    EXPECT_THAT(rig.log, ElementsAre("hide control", "load", "move control -100,-50", "show control"));
}

TEST(ControlStyles, RandomPositionsDrawsFromTheFreeSpan) {
    Rig rig(dsRandomPositions, {{640, 480}});
    rig.random = ScriptedRandom({7, 9});
    rig.show.Start();
    EXPECT_THAT(rig.log, ElementsAre("load", "move control 7,9", "show control"));
    EXPECT_THAT(rig.random.spans, ElementsAre(160, 120));
}

// With random(n) at its largest, n - 1, the picture still lies inside the
// screen; larger-than-screen axes take 0 without asking the generator.
class StaysOnScreen : public ::testing::TestWithParam<TDisplayStyle> {};

TEST_P(StaysOnScreen, ForEveryPictureSize) {
    std::vector<PictureSize> sizes;
    // The fixed seed makes runs repeatable, but the distributions may give other sizes with
    // another standard library. The checks below hold for whatever sizes come out.
    std::mt19937 gen(1234);
    for (int i = 0; i < 200; ++i) {
        sizes.push_back(
            {std::uniform_int_distribution<int>(1, 900)(gen), std::uniform_int_distribution<int>(1, 700)(gen)});
    }
    // An exact fit and one pixel less are added by hand because the random sizes may miss them. At
    // 800 the free span is 0, and asking the generator for it would return -1.
    sizes.push_back({800, 600});
    sizes.push_back({799, 599});
    std::vector<std::string> log;
    RecordingCanvas canvas(log);
    FakePictures pictures(log, sizes);
    MaxRandom random;
    SaverShow show(GetParam(), 800, 600, canvas, pictures, random);
    show.Start();
    // The picture is checked before the switch, so the one loaded by Start counts as well. Three
    // rounds more than the list is long take the source past its wrap-around.
    for (std::size_t i = 0; i < sizes.size() + 3; ++i) {
        // The two styles keep their position in different fields: one places the picture control,
        // the other draws the picture itself.
        const bool control = GetParam() == dsRandomPositions;
        const int left = control ? show.ControlLeft : show.PicLeft;
        const int top = control ? show.ControlTop : show.PicTop;
        // The size is read from the show, so it belongs to the picture now placed, whatever its
        // index in the list.
        const PictureSize size{show.Width, show.Height};
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        if (size.width <= 800)
            EXPECT_LE(left + size.width, 800);
        else
            EXPECT_EQ(left, 0);
        if (size.height <= 600)
            EXPECT_LE(top + size.height, 600);
        else
            EXPECT_EQ(top, 0);
        show.SwitchTick();
    }
    // Zero and negative spans must not reach the generator, which has no valid value to give for
    // them.
    for (int span : random.spans) EXPECT_GT(span, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, StaysOnScreen, ::testing::Values(dsCollage, dsRandomPositions));

TEST(Caption, PlacementTable) {
    const std::pair<TCaptionPlacement, CaptionLayout> cases[] = {
        {cpBottomCenter, {CaptionDock::Bottom, CaptionAlign::Center}},
        {cpBottomLeft, {CaptionDock::Bottom, CaptionAlign::Left}},
        {cpBottomRight, {CaptionDock::Bottom, CaptionAlign::Right}},
        {cpTopCenter, {CaptionDock::Top, CaptionAlign::Center}},
        {cpTopLeft, {CaptionDock::Top, CaptionAlign::Left}},
        {cpTopRight, {CaptionDock::Top, CaptionAlign::Right}},
    };
    for (const auto& [placement, layout] : cases) {
        EXPECT_EQ(CaptionLayoutFor(placement), layout) << int(placement);
    }
    // The first flag is bold and the second italic.
    EXPECT_EQ(CaptionFontStyleFor(fcRegular), (CaptionFontStyle{false, false}));
    EXPECT_EQ(CaptionFontStyleFor(fcBold), (CaptionFontStyle{true, false}));
    EXPECT_EQ(CaptionFontStyleFor(fcItalic), (CaptionFontStyle{false, true}));
    EXPECT_EQ(CaptionFontStyleFor(fcBoldItalic), (CaptionFontStyle{true, true}));
}

}  // namespace
}  // namespace vistello

namespace vistello {
namespace {

// A small screen of pixels: drawn pictures set them, erase lines and repaints
// clear them, so what a run of ticks leaves behind can be checked.
class PixelCanvas : public SaverCanvas {
public:
    // Pixels are stored row by row, y * width + x, and start out clear.
    PixelCanvas(int width, int height) : width_(width), height_(height), pixels_(width * height, false) {}
    void EraseLine(int x1, int y1, int x2, int y2) override {
        // The styles draw only horizontal and vertical lines; the end point is left.
        if (y1 == y2)
            for (int x = std::min(x1, x2); x < std::max(x1, x2); ++x) Set(x, y1, false);
        else
            for (int y = std::min(y1, y2); y < std::max(y1, y2); ++y) Set(x1, y, false);
    }
    void DrawPicture(int left, int top, int right, int bottom) override {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Set(x, y, true);
    }
    void Repaint() override { std::fill(pixels_.begin(), pixels_.end(), false); }
    void ShowPictureControl(bool) override {}
    void MovePictureControl(int, int) override {}

    // Set pixels outside the rectangle (right and bottom exclusive).
    int SetOutside(int left, int top, int right, int bottom) const {
        // Counts what is left of earlier frames; set pixels inside the rectangle belong to the
        // current picture and are skipped.
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (pixels_[y * width_ + x] && (x < left || x >= right || y < top || y >= bottom)) ++count;
        return count;
    }

private:
    void Set(int x, int y, bool on) {
        // Pictures and erase lines may lie partly off the screen, as when Parading starts left of
        // it, so coordinates outside are dropped before the index is formed. Without this x = -1
        // would hit the end of the row above.
        if (x >= 0 && x < width_ && y >= 0 && y < height_) pixels_[y * width_ + x] = on;
    }
    int width_, height_;
    std::vector<bool> pixels_;
};

TEST(HighDpi, MotionKeepsItsTimeAcrossTheScreen) {
    // The 800 x 600 screen of the tests above at 200%, with a 640 x 480
    // picture at 200%: the same ticks as at 100%.
    std::vector<std::string> log;
    RecordingCanvas canvas(log);
    FakePictures pictures(log, {{1280, 960}});
    ScriptedRandom random({74});
    // A DPI of 192 is twice the standard 96, so the step doubles from two columns to four. The
    // left edge reaches -1280 + 4 * 720 = 1600 after 720 ticks and passes the width on the 721st.
    SaverShow parade(dsParading, 1600, 1200, canvas, pictures, random, TShowScale(192));
    parade.Start();
    log.clear();
    parade.MoveTick();
    // Four columns a tick; the one at the new left edge minus one waits a tick.
    EXPECT_THAT(log, ElementsAre("erase -1281,74,-1281,1034", "erase -1280,74,-1280,1034", "erase -1279,74,-1279,1034",
                                 "erase -1278,74,-1278,1034", "draw -1276,74,4,1034"));
    for (int tick = 2; tick <= 720; ++tick) parade.MoveTick();
    EXPECT_EQ(pictures.loads, 1);
    parade.MoveTick();  // tick 721, as at 100%
    EXPECT_EQ(pictures.loads, 2);

    SaverShow bounce(dsBouncing, 1600, 1200, canvas, pictures, random, TShowScale(192));
    bounce.Start();
    EXPECT_EQ(bounce.PicLeft, 160);
    // The step is now two pixels: the right edge starts at 1440, stands at 1598 after 79 ticks and
    // reaches 1600 on the 80th.
    for (int tick = 1; tick < 80; ++tick) bounce.MoveTick();
    EXPECT_FALSE(bounce.MovingLeft);
    bounce.MoveTick();
    EXPECT_EQ(bounce.PicRight, 1600);
    EXPECT_TRUE(bounce.MovingLeft);
}

TEST(HighDpi, SwitchMarginIsScaled) {
    std::vector<std::string> log;
    RecordingCanvas canvas(log);
    FakePictures pictures(log, {{200, 100}, {400, 300}});
    ScriptedRandom random;
    SaverShow show(dsBouncing, 800, 600, canvas, pictures, random, TShowScale(192));
    show.Start();
    // This corner would put the 400 x 300 picture past both edges, so both axes are pulled back,
    // and the five-pixel margin becomes ten at 200%.
    show.PicLeft = 700;
    show.PicTop = 550;
    show.SwitchTick();
    EXPECT_EQ(show.PicLeft, 800 - 400 - 10);
    EXPECT_EQ(show.PicTop, 600 - 300 - 10);
}

TEST(HighDpi, MovingStylesLeaveNoTrailAtAnyScale) {
    // 120 and 144 are not whole multiples of 96, so scales of 125% and 150% are covered along with
    // 100%, 200% and 300%.
    for (int dpi : {96, 120, 144, 192, 288}) {
        for (TDisplayStyle style : {dsBouncing, dsParading}) {
            PixelCanvas canvas(160, 120);
            std::vector<std::string> log;
            FakePictures pictures(log, {{50, 30}, {30, 50}});
            ScriptedRandom random({40, 10, 60});
            SaverShow show(style, 160, 120, canvas, pictures, random, TShowScale(dpi));
            show.Start();
            for (int tick = 1; tick <= 600; ++tick) {
                show.MoveTick();
                // Switches every 97 ticks alternate a wide and a tall picture in mid-flight, so
                // the parts of the old one that the new one does not cover must be cleared too.
                // Parading needs no such call, as it brings its next picture by itself.
                if (tick % 97 == 0 && style == dsBouncing) show.SwitchTick();
                // At most one row or column of the last frame waits for the
                // next tick: below or right of Bouncing's picture, left of
                // Parading's.
                const int stray =
                    style == dsBouncing
                        ? canvas.SetOutside(show.PicLeft, show.PicTop, show.PicRight + 1, show.PicBottom + 1)
                        : canvas.SetOutside(show.PicLeft - 1, show.PicTop, show.PicRight, show.PicBottom);
                ASSERT_EQ(stray, 0) << "style " << static_cast<int>(style) << " at " << dpi << " dpi, tick " << tick;
                if (style == dsBouncing) {
                    // These bounds leave room for a step that overshoots an edge, but catch a
                    // picture that fails to turn and runs off to the left or right.
                    ASSERT_GE(show.PicRight, 1);
                    ASSERT_LE(show.PicLeft, 160);
                }
            }
        }
    }
}

}  // namespace
}  // namespace vistello

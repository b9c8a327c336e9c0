#include "PanZoomTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>

namespace vistello {
namespace {

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(unsigned seed) : generator_(seed) {}
    int Next(int n) override { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(generator_); }

private:
    std::mt19937 generator_;
};

constexpr double kDisplay = 10;
constexpr double kEps = 1e-6;

struct AspectCase {
    const char* name;
    TPictureSize monitor;
    std::vector<TPictureSize> pictures;
    std::vector<TPanZoomFraming> framings;  // one per picture shown
};

const std::vector<AspectCase>& AspectCases() {
    static const std::vector<AspectCase> cases = {
        {"landscape 3:2 on 16:9", {1920, 1080}, {{1800, 1200}}, {TPanZoomFraming::Fill}},
        {"4:3 on 16:9 keeps three quarters", {1920, 1080}, {{1600, 1200}}, {TPanZoomFraming::Fill}},
        {"exactly the monitor's shape", {1920, 1080}, {{3840, 2160}}, {TPanZoomFraming::Fill}},
        {"portrait on landscape", {1920, 1080}, {{1200, 1800}}, {TPanZoomFraming::Fit}},
        {"panorama", {1920, 1080}, {{6000, 1500}}, {TPanZoomFraming::Fit}},
        {"square", {1920, 1080}, {{2000, 2000}}, {TPanZoomFraming::Fit}},
        {"landscape on a portrait monitor", {1080, 1920}, {{1800, 1200}}, {TPanZoomFraming::Fit}},
        {"portrait on a portrait monitor", {1080, 1920}, {{1200, 1800}}, {TPanZoomFraming::Fill}},
        {"two portraits side by side",
         {1920, 1080},
         {{1200, 1800}, {900, 1200}},
         {TPanZoomFraming::Fill, TPanZoomFraming::Fill}},
        {"two portraits on a portrait monitor: the first alone",
         {1080, 1920},
         {{1200, 1800}, {900, 1200}},
         {TPanZoomFraming::Fill}},
        {"portrait then landscape: the first alone",
         {1920, 1080},
         {{1200, 1800}, {1800, 1200}},
         {TPanZoomFraming::Fit}},
    };
    return cases;
}

bool Inside(const TRectF& inner, const TRectF& outer) {
    return inner.Left >= outer.Left - kEps && inner.Top >= outer.Top - kEps && inner.Right() <= outer.Right() + kEps &&
           inner.Bottom() <= outer.Bottom() + kEps;
}

// Sums the area each draw of a slide covers on the monitor, counting pixels
// drawn more than once: for a slide drawn at a fade, every pixel once.
double CoveredArea(const TPanZoomFrame& frame, std::int64_t slide) {
    double area = 0;
    for (const TPanZoomDraw& draw : frame.Draws)
        if (draw.Slide == slide) area += draw.Destination.Width * draw.Destination.Height;
    return area;
}

TEST(PanZoomTimeline, AspectCasesFrameEveryPictureAndCoverTheMonitor) {
    for (const AspectCase& c : AspectCases()) {
        SCOPED_TRACE(c.name);
        SeededRandom random(7);
        TPanZoomTimeline timeline(c.monitor, kDisplay);
        const std::int64_t slide = timeline.Add(c.pictures, random, 0);
        const TRectF monitor{0, 0, static_cast<double>(c.monitor.Width), static_cast<double>(c.monitor.Height)};
        for (int i = 0; i < static_cast<int>(c.framings.size()); ++i) {
            const TPanZoomPath* path = timeline.PathOf(slide, i);
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(path->Framing, c.framings[i]);
            EXPECT_EQ(path->Picture, c.pictures[i]);
        }
        EXPECT_EQ(timeline.PathOf(slide, static_cast<int>(c.framings.size())), nullptr);

        for (double t : {0.5, 1.0, 5.0, 11.4}) {
            const TPanZoomFrame frame = timeline.FrameAt(t);
            // Mid fade-in every pixel of the monitor is drawn exactly once;
            // shown whole, at least once.
            if (t < TPanZoomTimeline::kFadeSeconds)
                EXPECT_NEAR(CoveredArea(frame, slide), monitor.Width * monitor.Height, 1e-3);
            else
                EXPECT_GE(CoveredArea(frame, slide), monitor.Width * monitor.Height - 1e-3);
            for (const TPanZoomDraw& draw : frame.Draws) {
                EXPECT_TRUE(Inside(draw.Destination, monitor));
                const TPanZoomPath& path = *timeline.PathOf(slide, draw.Picture);
                EXPECT_TRUE(Inside(draw.Destination, path.Area));
                EXPECT_TRUE(Inside(draw.Source, {0, 0, static_cast<double>(path.Picture.Width),
                                                 static_cast<double>(path.Picture.Height)}));
                if (draw.Layer == TPanZoomLayer::Picture && path.Framing == TPanZoomFraming::Fill) {
                    // Cropped, not stretched: source and area keep one shape.
                    EXPECT_NEAR(draw.Source.Width / draw.Source.Height, path.Area.Width / path.Area.Height, 1e-9);
                }
                if (draw.Layer == TPanZoomLayer::Picture && path.Framing == TPanZoomFraming::Fit) {
                    EXPECT_NEAR(draw.Destination.Width / draw.Destination.Height,
                                static_cast<double>(path.Picture.Width) / path.Picture.Height, 1e-9);
                }
            }
        }
    }
}

TEST(PanZoomTimeline, TwoPortraitsShareTheMonitorHalfEach) {
    SeededRandom random(3);
    TPanZoomTimeline timeline({1920, 1080}, kDisplay);
    const std::int64_t slide = timeline.Add({{1200, 1800}, {900, 1200}}, random, 0);
    const TRectF left = timeline.PathOf(slide, 0)->Area, right = timeline.PathOf(slide, 1)->Area;
    EXPECT_DOUBLE_EQ(left.Left, 0);
    EXPECT_DOUBLE_EQ(left.Right(), right.Left);
    EXPECT_DOUBLE_EQ(right.Right(), 1920);
    EXPECT_DOUBLE_EQ(left.Width, 960);
}

// Many seeds, fine steps: a filled picture's crop never leaves the picture,
// its zoom stays within a tenth, a picture shown whole never leaves its area,
// and no step jumps.
TEST(PanZoomTimeline, PathsStayInsideBoundedAndContinuous) {
    const std::vector<TPictureSize> sizes = {{1800, 1200}, {1600, 1200}, {1200, 1800}, {6000, 1500}, {1920, 1080}};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SeededRandom random(seed);
        TPanZoomTimeline timeline({1920, 1080}, kDisplay);
        const TPictureSize picture = sizes[seed % sizes.size()];
        const std::int64_t slide = timeline.Add({picture}, random, 0);
        const TPanZoomPath& path = *timeline.PathOf(slide, 0);
        const double pixelsPerSource = path.Area.Width / picture.Width;
        TRectF before = TPanZoomTimeline::SourceAt(path, 0);
        TRectF beforeDest = TPanZoomTimeline::DestinationAt(path, 0);
        double smallestZoom = 1e9, largestZoom = 0;
        constexpr int kSteps = 2000;
        for (int step = 0; step <= kSteps; ++step) {
            const double u = static_cast<double>(step) / kSteps;
            const TRectF source = TPanZoomTimeline::SourceAt(path, u);
            const TRectF destination = TPanZoomTimeline::DestinationAt(path, u);
            ASSERT_TRUE(Inside(source, {0, 0, static_cast<double>(picture.Width), static_cast<double>(picture.Height)}))
                << "seed " << seed << " u " << u;
            ASSERT_TRUE(Inside(destination, path.Area)) << "seed " << seed << " u " << u;
            // On the monitor, the picture scale relative to its starting scale.
            const double zoom = (destination.Width / source.Width) / pixelsPerSource;
            smallestZoom = std::min(smallestZoom, zoom);
            largestZoom = std::max(largestZoom, zoom);
            // A step of 1/2000 of the path moves nothing by more than a few
            // monitor pixels: no jumps.
            const double scale = destination.Width / source.Width;
            EXPECT_LT(std::abs(source.Left - before.Left) * scale, 2.0);
            EXPECT_LT(std::abs(source.Top - before.Top) * scale, 2.0);
            EXPECT_LT(std::abs(source.Width - before.Width) * scale, 2.0);
            EXPECT_LT(std::abs(destination.Width - beforeDest.Width), 2.0);
            before = source;
            beforeDest = destination;
        }
        EXPECT_LE(largestZoom / smallestZoom, 1 + TPanZoomTimeline::kMaxFillZoom + 1e-9) << "seed " << seed;
        EXPECT_GT(largestZoom / smallestZoom, 1.005) << "seed " << seed;  // it does zoom
        if (path.Framing == TPanZoomFraming::Fit) {
            EXPECT_LE(largestZoom / smallestZoom,
                      1 + TPanZoomTimeline::kMaxFitZoom / (1 - TPanZoomTimeline::kMaxFitZoom));
        }
    }
}

// A 3:2 photo on 16:9 hides a band of its height: the crop travels from one
// end of it to the other, setting off and arriving at rest.
TEST(PanZoomTimeline, FilledPicturePansAcrossItsHiddenPartAtEasedSpeed) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SeededRandom random(seed);
        TPanZoomTimeline timeline({1920, 1080}, kDisplay);
        const TPanZoomPath& path = *timeline.PathOf(timeline.Add({{1800, 1200}}, random, 0), 0);
        const TRectF start = TPanZoomTimeline::SourceAt(path, 0), end = TPanZoomTimeline::SourceAt(path, 1);
        const double startFree = 1200 - start.Height, endFree = 1200 - end.Height;
        const bool down = start.Top < 1e-9;
        EXPECT_NEAR(start.Top, down ? 0 : startFree, 1e-9);
        EXPECT_NEAR(end.Top, down ? endFree : 0, 1e-9);
        const double firstStep = std::abs(TPanZoomTimeline::SourceAt(path, 0.001).Top - start.Top);
        const double middleStep =
            std::abs(TPanZoomTimeline::SourceAt(path, 0.501).Top - TPanZoomTimeline::SourceAt(path, 0.5).Top);
        EXPECT_LT(firstStep, middleStep / 50);
    }
}

TEST(PanZoomTimeline, FadesAddUpAndTheFirstPictureFadesInFromTheBackground) {
    SeededRandom random(5);
    TPanZoomTimeline timeline({1920, 1080}, kDisplay);
    EXPECT_TRUE(timeline.FrameAt(0).Draws.empty());
    const std::int64_t first = timeline.Add({{1800, 1200}}, random, 2);
    EXPECT_FALSE(timeline.WantsSlide(1.9));
    EXPECT_TRUE(timeline.WantsSlide(2));
    const std::int64_t second = timeline.Add({{1800, 1200}}, random, 4);
    EXPECT_FALSE(timeline.WantsSlide(11.9));

    double previousIncoming = 0;
    for (double t = 0; t < 2 + 2 * kDisplay + 2; t += 0.05) {
        const TPanZoomFrame frame = timeline.FrameAt(t);
        EXPECT_NEAR(frame.OutgoingWeight + frame.IncomingWeight, 1, 1e-12);
        if (t < 2) {
            EXPECT_TRUE(frame.Draws.empty());
        } else if (t < 2 + TPanZoomTimeline::kFadeSeconds) {
            // Only the first, at its fade, over the background.
            ASSERT_FALSE(frame.Draws.empty());
            EXPECT_EQ(frame.Draws.front().Slide, first);
            EXPECT_NEAR(frame.Draws.front().Opacity, frame.IncomingWeight, 1e-12);
            EXPECT_GE(frame.IncomingWeight, previousIncoming);
            previousIncoming = frame.IncomingWeight;
        } else if (t < 12) {
            ASSERT_EQ(frame.Draws.size(), 1u);
            EXPECT_EQ(frame.Draws.front().Opacity, 1);
        } else if (t < 12 + TPanZoomTimeline::kFadeSeconds) {
            // The outgoing one whole, the incoming over it at its fade: the
            // background never shows.
            ASSERT_EQ(frame.Draws.size(), 2u);
            EXPECT_EQ(frame.Draws[0].Slide, first);
            EXPECT_EQ(frame.Draws[0].Opacity, 1);
            EXPECT_EQ(frame.Draws[1].Slide, second);
            EXPECT_NEAR(frame.Draws[1].Opacity, frame.IncomingWeight, 1e-12);
            ASSERT_EQ(frame.Captions.size(), 2u);
            EXPECT_NEAR(frame.Captions[0].Opacity + frame.Captions[1].Opacity, 1, 1e-12);
            EXPECT_EQ(timeline.OldestNeeded(t), first);
        } else {
            // A late third slide: the second holds still at the end of its path.
            ASSERT_EQ(frame.Draws.size(), 1u);
            EXPECT_EQ(frame.Draws.front().Slide, second);
            EXPECT_EQ(timeline.OldestNeeded(t), second);
        }
    }
    const TRectF end = timeline.FrameAt(12 + kDisplay + 1.5).Draws.front().Source;
    const TRectF later = timeline.FrameAt(12 + kDisplay + 9).Draws.front().Source;
    EXPECT_DOUBLE_EQ(end.Left, later.Left);
    EXPECT_DOUBLE_EQ(end.Width, later.Width);
}

TEST(PanZoomTimeline, AFadingPictureShownWholeDrawsItsFillOnlyAroundIt) {
    SeededRandom random(2);
    TPanZoomTimeline timeline({1920, 1080}, kDisplay);
    const std::int64_t slide = timeline.Add({{1200, 1800}}, random, 0);
    const TPanZoomFrame fading = timeline.FrameAt(0.7);
    TRectF picture;
    for (const TPanZoomDraw& draw : fading.Draws)
        if (draw.Layer == TPanZoomLayer::Picture) picture = draw.Destination;
    for (const TPanZoomDraw& draw : fading.Draws) {
        EXPECT_EQ(draw.Slide, slide);
        if (draw.Layer != TPanZoomLayer::BlurredFill) continue;
        const double overlapW =
            std::min(draw.Destination.Right(), picture.Right()) - std::max(draw.Destination.Left, picture.Left);
        const double overlapH =
            std::min(draw.Destination.Bottom(), picture.Bottom()) - std::max(draw.Destination.Top, picture.Top);
        EXPECT_FALSE(overlapW > kEps && overlapH > kEps);
    }
    // Shown whole, one draw of the fill under the picture.
    const TPanZoomFrame whole = timeline.FrameAt(5);
    ASSERT_EQ(whole.Draws.size(), 2u);
    EXPECT_EQ(whole.Draws[0].Layer, TPanZoomLayer::BlurredFill);
    EXPECT_DOUBLE_EQ(whole.Draws[0].Destination.Width, 1920);
    EXPECT_EQ(whole.Draws[1].Layer, TPanZoomLayer::Picture);
}

std::vector<TPanZoomFrame> Sample(const std::vector<double>& at, unsigned seed) {
    SeededRandom random(seed);
    TPanZoomTimeline timeline({3840, 2160}, 6);
    std::vector<TPanZoomFrame> frames;
    const std::vector<TPictureSize> pictures = {{1800, 1200}, {1200, 1800}, {900, 1200}, {6000, 1500}};
    std::size_t next = 0;
    for (double t : at) {
        // A show adds the next slide as soon as the timeline takes it.
        if (timeline.WantsSlide(t)) {
            std::vector<TPictureSize> slide = {pictures[next % pictures.size()],
                                               pictures[(next + 1) % pictures.size()]};
            next += SharesMonitor(slide[0], slide[1], timeline.Monitor()) ? 2 : 1;
            timeline.Add(slide, random, t);
        }
        frames.push_back(timeline.FrameAt(t));
    }
    return frames;
}

void ExpectSameFrame(const TPanZoomFrame& a, const TPanZoomFrame& b) {
    ASSERT_EQ(a.Draws.size(), b.Draws.size());
    for (std::size_t i = 0; i < a.Draws.size(); ++i) {
        EXPECT_EQ(a.Draws[i].Slide, b.Draws[i].Slide);
        EXPECT_EQ(a.Draws[i].Picture, b.Draws[i].Picture);
        EXPECT_DOUBLE_EQ(a.Draws[i].Source.Left, b.Draws[i].Source.Left);
        EXPECT_DOUBLE_EQ(a.Draws[i].Source.Top, b.Draws[i].Source.Top);
        EXPECT_DOUBLE_EQ(a.Draws[i].Source.Width, b.Draws[i].Source.Width);
        EXPECT_DOUBLE_EQ(a.Draws[i].Destination.Left, b.Draws[i].Destination.Left);
        EXPECT_DOUBLE_EQ(a.Draws[i].Opacity, b.Draws[i].Opacity);
    }
}

// The frames at whole tenths of a second, from shows drawing at 30, 60 and
// 144 frames a second, one of them with a half-second stall, are the same.
TEST(PanZoomTimeline, SamePathAtAnyFrameRateAndAfterASlowFrame) {
    const auto times = [](double fps, bool stall) {
        std::vector<double> at;
        for (double t = 0; t < 30; t += 1 / fps) {
            if (stall && t > 8 && t < 8.5) continue;
            at.push_back(t);
        }
        return at;
    };
    std::vector<double> tenths;
    for (int k = 0; k < 300; ++k) tenths.push_back(k / 10.0);
    const std::vector<TPanZoomFrame> reference = Sample(tenths, 9);
    for (const auto& [fps, stall] :
         std::vector<std::pair<double, bool>>{{30, false}, {60, false}, {144, false}, {60, true}}) {
        SCOPED_TRACE(testing::Message() << fps << " fps" << (stall ? " with a stall" : ""));
        // The show at this rate, with the tenths mixed into its frames.
        std::vector<double> at = times(fps, stall);
        at.insert(at.end(), tenths.begin(), tenths.end());
        std::sort(at.begin(), at.end());
        const std::vector<TPanZoomFrame> frames = Sample(at, 9);
        for (std::size_t k = 0; k < tenths.size(); ++k) {
            const std::size_t i = std::lower_bound(at.begin(), at.end(), tenths[k]) - at.begin();
            ExpectSameFrame(frames[i], reference[k]);
        }
    }
}

TEST(PanZoomTimeline, SameSeedSamePathOtherSeedOtherPath) {
    std::vector<double> at;
    for (double t = 0; t < 20; t += 0.25) at.push_back(t);
    const std::vector<TPanZoomFrame> a = Sample(at, 4), b = Sample(at, 4), c = Sample(at, 5);
    for (std::size_t i = 0; i < a.size(); ++i) ExpectSameFrame(a[i], b[i]);
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i)
        differs = differs || a[i].Draws.front().Source.Left != c[i].Draws.front().Source.Left;
    EXPECT_TRUE(differs);
}

TEST(PanZoomTimeline, AKeysPictureBeginsAtOnceAndCrossFadesFromTheOneOnScreen) {
    SeededRandom random(6);
    TPanZoomTimeline timeline({1920, 1080}, kDisplay);
    const std::int64_t first = timeline.Add({{1800, 1200}}, random, 0);
    // The next slide was planned ahead (it waits for t = 10); a key at 4
    // brings it on now.
    const std::int64_t waiting = timeline.Add({{1800, 1200}}, random, 3);
    EXPECT_TRUE(timeline.BeginWaitingNow(4));
    EXPECT_FALSE(timeline.BeginWaitingNow(4.5));  // none waits any more
    const TPanZoomFrame midFade = timeline.FrameAt(4 + TPanZoomTimeline::kFadeSeconds / 2);
    ASSERT_EQ(midFade.Draws.size(), 2u);
    EXPECT_EQ(midFade.Draws[0].Slide, first);
    EXPECT_EQ(midFade.Draws[1].Slide, waiting);
    EXPECT_NEAR(midFade.IncomingWeight, 0.5, 1e-12);
    // It then has its whole display time.
    EXPECT_DOUBLE_EQ(timeline.NextStart(5), 4 + kDisplay);

    // A picture gone back to comes at once, in place of one that waits.
    const std::int64_t planned = timeline.Add({{1800, 1200}}, random, 13.5);
    std::int64_t dropped = -1;
    const std::int64_t back = timeline.AddNow({{1800, 1200}}, random, 13.5, &dropped);
    EXPECT_EQ(dropped, planned);
    EXPECT_EQ(timeline.PathOf(planned, 0), nullptr);
    for (const double t : {13.5 + TPanZoomTimeline::kFadeSeconds, 30.0})
        EXPECT_EQ(timeline.FrameAt(t).Draws.back().Slide, back) << t;
    timeline.AddNow({{1800, 1200}}, random, 31, &dropped);
    EXPECT_EQ(dropped, 0);
}

TEST(PanZoomTimeline, TheNextPictureIsPreparedWhileOneSlideIsHeldOrWhenItIsDueSoon) {
    struct Case {
        double display;
        double secondAddedAt;  // begins once the first has had its display time
        double at;
        bool prepares;
    };
    constexpr double kLead = 3;
    const Case cases[] = {
        {10, 6, 6.5, false},   // the second waits to begin
        {10, 6, 10.5, false},  // the second fades in over the first
        {10, 6, 11.6, true},   // its fade is over
        {3, 1, 1.5, false},    // the second waits; the one after could begin at 6
        {3, 1, 3.5, true},     // it fades in, but the next could begin within the lead
        {1, 0.5, 0.6, true},   // display time no longer than the fade: always due soon
    };
    for (const Case& c : cases) {
        SeededRandom random(7);
        TPanZoomTimeline timeline({1920, 1080}, c.display);
        EXPECT_TRUE(timeline.MayPrepareNext(0, kLead));  // nothing held yet
        timeline.Add({{1800, 1200}}, random, 0);
        // The first fades in from the background: one slide held.
        EXPECT_TRUE(timeline.MayPrepareNext(std::min(0.5, c.secondAddedAt), kLead));
        timeline.Add({{1800, 1200}}, random, c.secondAddedAt);
        EXPECT_EQ(timeline.MayPrepareNext(c.at, kLead), c.prepares) << c.display << " s at " << c.at;
    }
}

TEST(ShowClock, StandsStillWhilePausedAndGoesOnFromThere) {
    struct Step {
        double real;
        char action;  // 'p' pause, 'r' resume, '-' read only
        double expected;
    };
    const Step steps[] = {
        {0, '-', 0},  {3, 'p', 3},  {5, '-', 3},  {5, 'p', 3},  // a second pause changes nothing
        {9, 'r', 3},  {10, '-', 4}, {10, 'r', 4},               // nor a second resume
        {12, 'p', 6}, {20, 'r', 6}, {21, '-', 7},
    };
    TShowClock clock;
    for (const Step& step : steps) {
        if (step.action == 'p') clock.Pause(step.real);
        if (step.action == 'r') clock.Resume(step.real);
        EXPECT_DOUBLE_EQ(clock.Now(step.real), step.expected) << "at " << step.real;
        EXPECT_EQ(clock.Paused(), step.action == 'p' || (step.real == 5)) << "at " << step.real;
    }
}

}  // namespace
}  // namespace vistello

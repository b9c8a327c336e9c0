// Pan and Zoom: each picture fills its monitor (or its half of it, for two
// portraits side by side), drifts and zooms slowly over its display time and
// cross-fades into the next. The timeline plans every slide's path when the
// slide is added and gives, for any elapsed time, what a frame draws: a
// function of time alone, so the path is the same at any frame rate and
// after a slow frame.
//
// How a show uses it:
//   TPanZoomTimeline timeline({width, height}, settings.GetDisplayTime());
//   when a slide is prepared and timeline.WantsSlide(): timeline.Add({size}, random, now)
//   every frame: for (const TPanZoomDraw& draw : timeline.FrameAt(now).Draws) draw it
//   bitmaps of slides older than timeline.OldestNeeded(now) can go.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "PanZoomFraming.h"
#include "PictureLoading.h"
#include "SaverShow.h"

namespace vistello {

struct TRectF {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
};

// Which bitmap of a slide a draw takes: the picture, or its blurred,
// darkened copy (whose rectangles are in the picture's pixels too; the
// drawer scales them to the copy's size).
enum class TPanZoomLayer : std::uint8_t { Picture, BlurredFill };

struct TPanZoomDraw {
    std::int64_t Slide = 0;  // the slide's number, from Add
    int Picture = 0;         // 0, or 1 for the right one of two portraits
    TPanZoomLayer Layer = TPanZoomLayer::Picture;
    TRectF Source;       // in the picture's pixels
    TRectF Destination;  // in the monitor's pixels
    // The draw's own opacity over what is drawn before it. The first slide of
    // a frame is drawn whole; the incoming one over it at its fade.
    double Opacity = 1;
};

struct TPanZoomCaption {
    std::int64_t Slide = 0;
    double Opacity = 1;
};

struct TPanZoomFrame {
    // In drawing order, over the background colour.
    std::vector<TPanZoomDraw> Draws;
    // Each drawn slide's caption with its fade.
    std::vector<TPanZoomCaption> Captions;
    // The share of the outgoing and the incoming slide in the frame: they add
    // up to 1 (while the first slide fades in from the background colour,
    // the background's share is the outgoing one).
    double OutgoingWeight = 0;
    double IncomingWeight = 0;
};

// One picture's place and motion in its slide.
struct TPanZoomPath {
    TPictureSize Picture;
    TRectF Area;  // the part of the monitor it owns
    TPanZoomFraming Framing = TPanZoomFraming::Fill;
    double ZoomFrom = 1, ZoomTo = 1;  // Fill: 1 = just covering; Fit: 1 = just fitting
    double PanXFrom = 0.5, PanXTo = 0.5, PanYFrom = 0.5, PanYTo = 0.5;  // 0..1 of the free range
};

class TPanZoomTimeline {
public:
    static constexpr double kFadeSeconds = 1.5;
    // The largest zoom of a filled picture, and of one shown whole.
    static constexpr double kMaxFillZoom = 0.10;
    static constexpr double kMaxFitZoom = 0.03;

    // displaySeconds: from the start of one slide's fade-in to the start of
    // the next one's, the fade included; at least the fade.
    TPanZoomTimeline(TPictureSize monitor, double displaySeconds, double fadeSeconds = kFadeSeconds);

    // True while no slide waits to begin: the show may add the next one.
    bool WantsSlide(double now) const;
    // When the next slide added would begin at the earliest: the current
    // one's start plus the display time (now, when there is none).
    double NextStart(double now) const;
    // Whether the show may have the next picture prepared at `now`: not
    // while two slides hold their bitmaps (one waiting to begin, or the
    // current one fading in over the one before), so that no third picture
    // comes on top of theirs; but always once the next slide could begin
    // within `leadSeconds`, the time its preparing and uploading may take.
    bool MayPrepareNext(double now, double leadSeconds) const;
    // Adds the next slide, one picture or two portraits side by side (both
    // go together only where SharesMonitor allows; otherwise the first
    // alone). It begins when the current one has had its display time, or at
    // `now` when it comes later than that. Returns its number.
    std::int64_t Add(const std::vector<TPictureSize>& pictures, RandomSource& random, double now);
    // The next picture now (a key): a slide that waits to begin begins at
    // `now`, cross-fading from the one on the screen. False when none waits.
    bool BeginWaitingNow(double now);
    // Adds a slide that begins at `now` (a key's picture), in place of any
    // that waits to begin (whose number, or 0, goes to *dropped).
    std::int64_t AddNow(const std::vector<TPictureSize>& pictures, RandomSource& random, double now,
                        std::int64_t* dropped = nullptr);

    TPanZoomFrame FrameAt(double t) const;

    // The oldest slide a frame at `t` or later can still draw.
    std::int64_t OldestNeeded(double t) const;
    // The path of slide `slide`'s picture `picture` (for a test or a bench).
    const TPanZoomPath* PathOf(std::int64_t slide, int picture) const;
    // The source rectangle of a path at progress u (0..1, eased inside), and
    // where it lands on the monitor.
    static TRectF SourceAt(const TPanZoomPath& path, double u);
    static TRectF DestinationAt(const TPanZoomPath& path, double u);

    TPictureSize Monitor() const { return monitor_; }
    double DisplaySeconds() const { return display_; }

private:
    struct Slide {
        std::int64_t Number = 0;
        double Start = 0;
        std::vector<TPanZoomPath> Paths;
    };
    Slide Plan(const std::vector<TPictureSize>& pictures, RandomSource& random);
    void Append(Slide slide, double now);
    // The index of the last slide begun by `t`, or -1.
    int Current(double t) const;
    void AppendSlide(const Slide& slide, double t, double opacity, TPanZoomFrame& frame) const;

    TPictureSize monitor_;
    double display_;
    double fade_;
    std::int64_t next_number_ = 1;
    // Slides in order; only the last few are kept.
    std::deque<Slide> slides_;
};

// The show's clock, which stops while the show is paused: the timeline is
// read at Now(real), so a paused picture stands where it is and goes on from
// there. Times in seconds.
class TShowClock {
public:
    double Now(double real) const { return (paused_ ? pausedAt_ : real) - stopped_; }
    bool Paused() const { return paused_; }
    void Pause(double real) {
        if (paused_) return;
        paused_ = true;
        pausedAt_ = real;
    }
    void Resume(double real) {
        if (!paused_) return;
        paused_ = false;
        stopped_ += real - pausedAt_;
    }

private:
    bool paused_ = false;
    double pausedAt_ = 0;
    double stopped_ = 0;  // the time spent paused before
};

}  // namespace vistello

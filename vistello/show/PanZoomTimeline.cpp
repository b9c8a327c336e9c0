/*
 * Schedules slides of one or two pictures, gives each picture a random pan and zoom path, and
 * turns a moment in time into the list of draws that shows it. Adding a slide plans its paths once
 * and queues it in slides_ with a start time; FrameAt then works out everything from that queue
 * and the time asked for, without changing it. The queue is kept in order of start, so times
 * passed in should not run backwards. Slide numbers only rise, which lets a caller tell old slides
 * from needed ones.
 */
#include "PanZoomTimeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistello {
namespace {

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double Lerp(double from, double to, double e) { return from + (to - from) * e; }
// Starts and ends at rest, so a path never jumps.
double Ease(double u) { return (1 - std::cos(std::numbers::pi * Clamp01(u))) / 2; }
double SmoothStep(double a) {
    a = Clamp01(a);
    return a * a * (3 - 2 * a);
}

double CoverScale(TPictureSize picture, const TRectF& area) {
    return std::max(area.Width / picture.Width, area.Height / picture.Height);
}
double FitScale(TPictureSize picture, const TRectF& area) {
    return std::min(area.Width / picture.Width, area.Height / picture.Height);
}

// A fraction 0..1 drawn in steps of a thousandth between `low` and `high`.
double Between(RandomSource& random, double low, double high) {
    return low + (high - low) * random.Next(1001) / 1000.0;
}

TPanZoomPath PlanPath(TPictureSize picture, const TRectF& area, RandomSource& random) {
    TPanZoomPath path;
    path.Picture = picture;
    path.Area = area;
    path.Framing = FramingFor(picture, {static_cast<int>(area.Width), static_cast<int>(area.Height)});
    const bool zoomIn = random.Next(2) == 0;
    if (path.Framing == TPanZoomFraming::Fit) {
        // Whole over its blurred copy: it only breathes a little, and since
        // it never grows past just fitting, it never leaves its area.
        const double zoom = 1 - Between(random, TPanZoomTimeline::kMaxFitZoom / 3, TPanZoomTimeline::kMaxFitZoom);
        path.ZoomFrom = zoomIn ? zoom : 1;
        path.ZoomTo = zoomIn ? 1 : zoom;
        return path;
    }
    // Never below 1, where the picture just covers the area; less would leave part of it bare.
    const double zoom = 1 + Between(random, TPanZoomTimeline::kMaxFillZoom * 0.4, TPanZoomTimeline::kMaxFillZoom);
    path.ZoomFrom = zoomIn ? 1 : zoom;
    path.ZoomTo = zoomIn ? zoom : 1;
    // Across the hidden part from one end to the other; the other axis
    // drifts a little around the middle.
    const bool wider = picture.Width * area.Height > area.Width * picture.Height;
    // The pan values are fractions of the hidden length, not pixels; SourceAt multiplies them by
    // what the zoom leaves hidden at that moment.
    const bool forward = random.Next(2) == 0;
    const double along0 = forward ? 0.0 : 1.0;
    const double across0 = Between(random, 0.3, 0.7), across1 = Between(random, 0.3, 0.7);
    if (wider) {
        path.PanXFrom = along0, path.PanXTo = 1 - along0;
        path.PanYFrom = across0, path.PanYTo = across1;
    } else {
        path.PanYFrom = along0, path.PanYTo = 1 - along0;
        path.PanXFrom = across0, path.PanXTo = across1;
    }
    return path;
}

}  // namespace

// Display lasts at least as long as the fade, since FrameAt mixes only two slides and a queued one
// should not start before the last has faded in. The smallest fade keeps the divisions by fade_
// from being by zero.
TPanZoomTimeline::TPanZoomTimeline(TPictureSize monitor, double displaySeconds, double fadeSeconds)
    : monitor_(monitor), display_(std::max(displaySeconds, fadeSeconds)), fade_(std::max(fadeSeconds, 0.001)) {}

bool TPanZoomTimeline::WantsSlide(double now) const { return slides_.empty() || slides_.back().Start <= now; }

double TPanZoomTimeline::NextStart(double now) const {
    return slides_.empty() ? now : std::max(now, slides_.back().Start + display_);
}

// Holds preparation back while one slide fades in over another, unless the next start is within
// the lead time. The very first slide has none before it and does not count as fading.
bool TPanZoomTimeline::MayPrepareNext(double now, double leadSeconds) const {
    const int current = Current(now);
    const bool fadingIn = current > 0 && now - slides_[current].Start < fade_;
    return (WantsSlide(now) && !fadingIn) || NextStart(now) - now <= leadSeconds;
}

TPanZoomTimeline::Slide TPanZoomTimeline::Plan(const std::vector<TPictureSize>& pictures, RandomSource& random) {
    Slide slide;
    slide.Number = next_number_++;
    const double width = monitor_.Width, height = monitor_.Height;
    if (pictures.size() >= 2 && SharesMonitor(pictures[0], pictures[1], monitor_)) {
        const double half = monitor_.Width / 2;
        slide.Paths.push_back(PlanPath(pictures[0], {0, 0, half, height}, random));
        // The right part takes what the left leaves, so the two together span the full width.
        slide.Paths.push_back(PlanPath(pictures[1], {half, 0, width - half, height}, random));
    } else if (!pictures.empty()) {
        slide.Paths.push_back(PlanPath(pictures[0], {0, 0, width, height}, random));
    }
    return slide;
}

// Drops slides from the front but always keeps the last one, whose start NextStart builds on.
void TPanZoomTimeline::Append(Slide slide, double now) {
    // A slide is needed until the one after it has faded in.
    while (slides_.size() >= 2 && slides_[1].Start + fade_ <= now) slides_.pop_front();
    slides_.push_back(std::move(slide));
}

std::int64_t TPanZoomTimeline::Add(const std::vector<TPictureSize>& pictures, RandomSource& random, double now) {
    Slide slide = Plan(pictures, random);
    slide.Start = NextStart(now);
    Append(std::move(slide), now);
    return slides_.back().Number;
}

// Pulls a waiting slide forward with its number and paths unchanged; false means none was waiting.
bool TPanZoomTimeline::BeginWaitingNow(double now) {
    if (slides_.empty() || slides_.back().Start <= now) return false;
    slides_.back().Start = now;
    return true;
}

// Replaces a waiting slide, if there is one, instead of queuing behind it. The dropped number is
// reported so the caller can let go of it, and is not used again.
std::int64_t TPanZoomTimeline::AddNow(const std::vector<TPictureSize>& pictures, RandomSource& random, double now,
                                      std::int64_t* dropped) {
    if (dropped) *dropped = 0;
    if (!slides_.empty() && slides_.back().Start > now) {
        if (dropped) *dropped = slides_.back().Number;
        slides_.pop_back();
    }
    Slide slide = Plan(pictures, random);
    slide.Start = now;
    Append(std::move(slide), now);
    return slides_.back().Number;
}

// Index of the last slide started by t, or -1; on equal starts the later one wins. Dropping slides
// shifts these indexes, so they must not be kept.
int TPanZoomTimeline::Current(double t) const {
    int current = -1;
    for (int i = 0; i < static_cast<int>(slides_.size()); ++i)
        if (slides_[i].Start <= t) current = i;
    return current;
}

TRectF TPanZoomTimeline::SourceAt(const TPanZoomPath& path, double u) {
    const double pw = path.Picture.Width, ph = path.Picture.Height;
    if (path.Framing == TPanZoomFraming::Fit) return {0, 0, pw, ph};
    const double e = Ease(u);
    // A 4000 x 2000 picture on a 1000 x 1000 area has a cover scale of 0.5. Zoom 1 shows 2000 x
    // 2000 and leaves 2000 to pan across but nothing down; zoom 1.25 shows 1600 x 1600 and leaves
    // 2400 and 400.
    const double scale = CoverScale(path.Picture, path.Area) * Lerp(path.ZoomFrom, path.ZoomTo, e);
    const double w = std::min(pw, path.Area.Width / scale), h = std::min(ph, path.Area.Height / scale);
    return {Lerp(path.PanXFrom, path.PanXTo, e) * (pw - w), Lerp(path.PanYFrom, path.PanYTo, e) * (ph - h), w, h};
}

TRectF TPanZoomTimeline::DestinationAt(const TPanZoomPath& path, double u) {
    if (path.Framing == TPanZoomFraming::Fill) return path.Area;
    const double scale = FitScale(path.Picture, path.Area) * Lerp(path.ZoomFrom, path.ZoomTo, Ease(u));
    const double w = path.Picture.Width * scale, h = path.Picture.Height * scale;
    return {path.Area.Left + (path.Area.Width - w) / 2, path.Area.Top + (path.Area.Height - h) / 2, w, h};
}

void TPanZoomTimeline::AppendSlide(const Slide& slide, double t, double opacity, TPanZoomFrame& frame) const {
    // The path also runs on under the next slide's fade: with display 8 and fade 2 it ends at 10,
    // just when the slide is covered. If the next one is late, Ease clamps u and the picture
    // rests.
    const double u = (t - slide.Start) / (display_ + fade_);
    for (int i = 0; i < static_cast<int>(slide.Paths.size()); ++i) {
        const TPanZoomPath& path = slide.Paths[i];
        const TRectF destination = DestinationAt(path, u);
        if (path.Framing == TPanZoomFraming::Fit) {
            // The blurred copy, cropped to cover the area, where the picture
            // leaves the area free.
            const TRectF& area = path.Area;
            const double cover = CoverScale(path.Picture, area);
            const TRectF fill{(path.Picture.Width - area.Width / cover) / 2,
                              (path.Picture.Height - area.Height / cover) / 2, area.Width / cover, area.Height / cover};
            // Cuts a part's source out of the one centred fill at the same scale, so separate
            // strips line up as if drawn whole.
            const auto addFill = [&](const TRectF& part) {
                if (part.Width <= 0 || part.Height <= 0) return;
                const TRectF source{fill.Left + (part.Left - area.Left) / cover,
                                    fill.Top + (part.Top - area.Top) / cover, part.Width / cover, part.Height / cover};
                frame.Draws.push_back({slide.Number, i, TPanZoomLayer::BlurredFill, source, part, opacity});
            };
            if (opacity >= 1) {
                // Drawn whole, the picture goes over it.
                addFill(area);
            } else {
                // Fading in, every pixel is drawn once: the parts around the picture.
                const TRectF& d = destination;
                // Top and bottom strips take the full width, the side strips only the picture's
                // height, so corners are not drawn twice. Blending twice at opacity 0.5 would
                // leave 0.25 of what lies beneath instead of 0.5.
                addFill({area.Left, area.Top, area.Width, d.Top - area.Top});
                addFill({area.Left, d.Bottom(), area.Width, area.Bottom() - d.Bottom()});
                addFill({area.Left, d.Top, d.Left - area.Left, d.Height});
                addFill({d.Right(), d.Top, area.Right() - d.Right(), d.Height});
            }
        }
        frame.Draws.push_back({slide.Number, i, TPanZoomLayer::Picture, SourceAt(path, u), destination, opacity});
    }
    frame.Captions.push_back({slide.Number, opacity});
}

TPanZoomFrame TPanZoomTimeline::FrameAt(double t) const {
    TPanZoomFrame frame;
    const int current = Current(t);
    if (current < 0) {
        frame.OutgoingWeight = 1;  // the background alone
        return frame;
    }
    const double in = SmoothStep((t - slides_[current].Start) / fade_);
    if (in < 1 && current > 0) {
        // The outgoing slide goes first and at full opacity, so the incoming one blends over it
        // and no background shows through. Only its caption fades, through the entry AppendSlide
        // has just added.
        AppendSlide(slides_[current - 1], t, 1, frame);
        frame.Captions.back().Opacity = 1 - in;
    }
    AppendSlide(slides_[current], t, in, frame);
    frame.OutgoingWeight = 1 - in;
    frame.IncomingWeight = in;
    return frame;
}

// Slides numbered below the result are no longer drawn from t on. With slide 5 starting at 10
// after slide 4 and a fade of 2, time 11 gives 4 and time 12 gives 5. An empty queue gives the
// next number to be handed out.
std::int64_t TPanZoomTimeline::OldestNeeded(double t) const {
    const int current = Current(t);
    if (current < 0) return slides_.empty() ? next_number_ : slides_.front().Number;
    const bool fading = (t - slides_[current].Start) < fade_;
    return slides_[fading && current > 0 ? current - 1 : current].Number;
}

// The pointer leads into the queue and is good only until its slide is dropped, which adding a
// slide can do.
const TPanZoomPath* TPanZoomTimeline::PathOf(std::int64_t slide, int picture) const {
    for (const Slide& s : slides_)
        if (s.Number == slide) return picture < static_cast<int>(s.Paths.size()) ? &s.Paths[picture] : nullptr;
    return nullptr;
}

}  // namespace vistello

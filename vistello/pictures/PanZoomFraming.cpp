/*
 * Decides from the aspect ratios whether a picture is cropped or shown whole, and turns that
 * decision into a scale. PanZoomPreparedSize asks for the scale of each place the picture may
 * take, through NeededScale and FramingFor, and keeps the larger. No state is held between calls.
 */
#include "PanZoomFraming.h"

#include <algorithm>
#include <cmath>

namespace vistello {
namespace {

// A 4:3 photo on a 16:9 monitor keeps exactly 75 %: it fills.
constexpr double kLeastKeptToFill = 0.74;

bool IsPortrait(TPictureSize size) { return size.Height > size.Width; }

// The scale at which the picture covers the area, and the one at which it
// fits inside it.
double CoverScale(TPictureSize picture, TPictureSize area) {
    // A 4000 x 3000 picture on 1920 x 1080 has the ratios 0.48 and 0.36: it covers at 0.48 and
    // fits at 0.36.
    return std::max(static_cast<double>(area.Width) / picture.Width, static_cast<double>(area.Height) / picture.Height);
}
double FitScale(TPictureSize picture, TPictureSize area) {
    return std::min(static_cast<double>(area.Width) / picture.Width, static_cast<double>(area.Height) / picture.Height);
}

TPictureSize Scaled(TPictureSize picture, double scale) {
    // Rounding up keeps the picture from ending a pixel short of its area; the small subtraction
    // stops a floating-point excess over a whole number from adding a pixel.
    return {std::max(1, static_cast<int>(std::ceil(picture.Width * scale - 1e-9))),
            std::max(1, static_cast<int>(std::ceil(picture.Height * scale - 1e-9)))};
}

// What one place needs of the picture, in prepared pixels.
double NeededScale(TPictureSize picture, TPictureSize area) {
    return FramingFor(picture, area) == TPanZoomFraming::Fill ? CoverScale(picture, area) : FitScale(picture, area);
}

}  // namespace

TPanZoomFraming FramingFor(TPictureSize picture, TPictureSize area) {
    if (picture.Width <= 0 || picture.Height <= 0 || area.Width <= 0 || area.Height <= 0) return TPanZoomFraming::Fit;
    const double pictureAspect = static_cast<double>(picture.Width) / picture.Height;
    const double areaAspect = static_cast<double>(area.Width) / area.Height;
    // The part of the picture left after the crop. A 2:3 portrait on 16:9 keeps 0.667 / 1.778 =
    // 0.375 and is shown whole.
    const double kept = std::min(pictureAspect, areaAspect) / std::max(pictureAspect, areaAspect);
    return kept >= kLeastKeptToFill ? TPanZoomFraming::Fill : TPanZoomFraming::Fit;
}

bool SharesMonitor(TPictureSize first, TPictureSize second, TPictureSize monitor) {
    return monitor.Width > monitor.Height && IsPortrait(first) && IsPortrait(second);
}

TPictureSize PanZoomPreparedSize(TPictureSize natural, TPictureSize monitor) {
    if (natural.Width <= 0 || natural.Height <= 0 || monitor.Width <= 0 || monitor.Height <= 0) return {1, 1};
    double scale = NeededScale(natural, monitor);
    // A 3000 x 4000 portrait needs 0.27 to fit 1920 x 1080 but 0.32 to fill the 960 x 1080 half,
    // so 0.32 wins.
    if (monitor.Width > monitor.Height && IsPortrait(natural))
        scale = std::max(scale, NeededScale(natural, {monitor.Width / 2, monitor.Height}));
    return Scaled(natural, std::min(scale, 1.0));
}

}  // namespace vistello

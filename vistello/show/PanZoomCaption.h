// Pan and Zoom's caption: the text over the moving picture, readable on any
// photo through a soft dark shadow around its letters, placed in the
// picture's part of the monitor where the placement setting puts it.
#pragma once

#include <cstdint>
#include <vector>

#include "PanZoomTimeline.h"
#include "SaverShow.h"

namespace vistello {

// Premultiplied blue, green, red, alpha pixels, top-down rows.
struct TCaptionImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// The text's coverage (0..255 a pixel, `width` x `height`, drawn with
// `shadowRadius` pixels free on every side) in `rgb` (0x00RRGGBB) over its
// blurred shadow.
TCaptionImage ComposeCaption(const std::vector<std::uint8_t>& coverage, int width, int height, std::uint32_t rgb,
                             int shadowRadius);

struct TCaptionSpot {
    int Left = 0;
    int Top = 0;
};

// Where a caption image of this size goes in `area`: at the area's top or
// bottom edge, left, centred or right, `margin` pixels from the edges it
// sits at.
TCaptionSpot PlaceCaption(const TRectF& area, int width, int height, CaptionLayout layout, int margin);

}  // namespace vistello

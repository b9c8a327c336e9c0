// How Pan and Zoom frames a picture in its part of a monitor: cropped to fill
// it when the crop loses little, otherwise shown whole over a blurred copy of
// itself. The same decision sizes the picture on the worker, so it is
// prepared no larger than its monitor needs.
#pragma once

#include "PictureLoading.h"

namespace vistello {

enum class TPanZoomFraming { Fill, Fit };

// Fill when the crop that fills `area` keeps about three quarters of the
// picture or more. Empty sizes give Fit.
TPanZoomFraming FramingFor(TPictureSize picture, TPictureSize area);

// Whether two pictures of these sizes share a monitor of this size side by
// side: both portrait, the monitor landscape.
bool SharesMonitor(TPictureSize first, TPictureSize second, TPictureSize monitor);

// The size a picture of `natural` size is prepared at for a monitor of
// `monitor` size: what the larger of its two possible places needs (the
// whole monitor, or for a portrait on a landscape monitor also its half),
// never larger than the picture itself, at least 1 by 1.
TPictureSize PanZoomPreparedSize(TPictureSize natural, TPictureSize monitor);

}  // namespace vistello

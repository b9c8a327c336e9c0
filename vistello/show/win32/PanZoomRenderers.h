// What draws a Pan and Zoom frame into a window: Direct2D, which draws on the
// GPU, or GDI where no Direct2D render target can be made. Both take each
// slide's pictures once and then draw whatever frames the timeline
// describes; both are used on the show's own drawing thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PanZoomCaption.h"
#include "PanZoomTimeline.h"
#include "PictureLoading.h"
#include "ShowKeys.h"

namespace vistello {

// One picture of a slide as the worker prepared it.
struct TSlidePicture {
    TPictureBitmap Picture;
    TPictureBitmap Fill;     // the blurred copy; may be empty
    TCaptionImage Caption;   // may be empty
    TCaptionSpot CaptionAt;  // in monitor pixels
};

class TPanZoomRenderer {
public:
    enum class TFrameResult { Shown, DeviceLost };

    virtual ~TPanZoomRenderer() = default;
    virtual const char* Name() const = 0;
    // Takes a picture of slide `slide`; the pixels may be moved from.
    virtual void Take(std::int64_t slide, int picture, TSlidePicture& pictures) = 0;
    // Slides older than `oldestNeeded` are never drawn again.
    virtual void Forget(std::int64_t oldestNeeded) = 0;
    // Draws the frame over the background and presents it. DeviceLost: the
    // renderer and everything it took are gone; make a new one.
    virtual TFrameResult Draw(const TPanZoomFrame& frame) = 0;
    // Bars drawn over every frame from now on in `colour` (the pause
    // mark); none: no mark.
    void SetMark(std::vector<TScreenRect> bars, COLORREF colour) {
        mark_ = std::move(bars);
        markColour_ = colour;
    }
    // Whether presenting waits for the display's refresh.
    virtual bool PresentWaitsForRefresh() const = 0;

protected:
    std::vector<TScreenRect> mark_;
    COLORREF markColour_ = 0;
};

// Null where no render target can be made for the window.
std::unique_ptr<TPanZoomRenderer> MakeDirect2DRenderer(HWND window, int width, int height, COLORREF background);
std::unique_ptr<TPanZoomRenderer> MakeGdiRenderer(HWND window, int width, int height, COLORREF background);

}  // namespace vistello

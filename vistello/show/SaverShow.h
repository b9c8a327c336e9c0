// The slideshow's display styles: where each style puts a picture, how the
// two moving styles step every move tick, and what a picture switch does.
// Drawing goes through SaverCanvas; loading the next picture goes through
// PictureSource. The Win32 form owns the timers and forwards their ticks here.
#pragma once

#include <cstdint>

#include "ShowScale.h"
#include "unitSettings.h"

namespace vistello {

// Everything the styles do to the screen.
class SaverCanvas {
public:
    virtual ~SaverCanvas() = default;
    // A one-pixel line in the background colour from (x1, y1) towards
    // (x2, y2); the end point itself is not drawn.
    virtual void EraseLine(int x1, int y1, int x2, int y2) = 0;
    // The current picture drawn onto the form, scaled into the rectangle
    // (right and bottom exclusive). Nothing when no picture is held.
    virtual void DrawPicture(int left, int top, int right, int bottom) = 0;
    // The whole form filled with the background colour, then the caption and
    // the picture control (when visible) painted again.
    virtual void Repaint() = 0;
    // The picture control of the control styles: shown at its place and size.
    virtual void ShowPictureControl(bool visible) = 0;
    virtual void MovePictureControl(int left, int top) = 0;
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Loads the next picture of the list (advancing the index, setting the
// caption) and returns the size it is to be shown at.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual PictureSize LoadNextPicture() = 0;
};

// random(n): a uniform integer 0 <= r < n.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int Next(int n) = 0;
};

// A place drawn from random(span); a span of zero or less (the picture is as
// large as the screen or larger on that axis) gives 0.
int RandomPlace(RandomSource& random, int span);

// Where the caption line sits and how its text is aligned.
enum class CaptionDock : std::uint8_t { Bottom, Top };
enum class CaptionAlign : std::uint8_t { Left, Center, Right };
struct CaptionLayout {
    CaptionDock dock = CaptionDock::Bottom;
    CaptionAlign align = CaptionAlign::Center;
    bool operator==(const CaptionLayout&) const = default;
};
CaptionLayout CaptionLayoutFor(TCaptionPlacement placement);

struct CaptionFontStyle {
    bool bold = false;
    bool italic = false;
    bool operator==(const CaptionFontStyle&) const = default;
};
CaptionFontStyle CaptionFontStyleFor(TFontStyleCode code);

class SaverShow {
public:
    // The screen in device pixels; the speeds and the margin are logical
    // pixels scaled to the monitor's DPI (Bouncing 1 pixel a tick each way,
    // Parading 2, the margin after a switch 5).
    SaverShow(TDisplayStyle style, int screenWidth, int screenHeight, SaverCanvas& canvas, PictureSource& pictures,
              RandomSource& random, TShowScale scale = TShowScale{});

    // Loads the first picture, places it and starts the style.
    void Start();
    // Whether the style uses the 50 ms move timer.
    bool UsesMoveTimer() const;

    void PlacePicture();
    void MoveTick();    // every 50 ms (Bouncing, Parading)
    void SwitchTick();  // every DisplayTime seconds
    // The next picture now (a key): a switch, and in Parading, which has
    // none, the next picture sets off from the left edge at once.
    void ShowNextNow();
    // The picture on screen drawn again where it is (a new picture of the
    // moving styles stands still while the show is paused).
    void DrawAgain();

    TDisplayStyle Style() const { return style_; }

    // The drawn styles' picture rectangle (right and bottom exclusive).
    int PicLeft = 0;
    int PicTop = 0;
    int PicRight = 0;
    int PicBottom = 0;
    // Bouncing's directions: right and down first, never reset.
    bool MovingLeft = false;
    bool MovingUp = false;
    // The control styles' picture control.
    int ControlLeft = 0;
    int ControlTop = 0;
    // Size of the current picture.
    int Width = 0;
    int Height = 0;

private:
    void LoadNext();
    void DrawCurrent();
    void BounceVertically(int dy, int dx);
    void BounceHorizontally(int dx, int dy);

    TDisplayStyle style_;
    int screenWidth_;
    int screenHeight_;
    SaverCanvas& canvas_;
    PictureSource& pictures_;
    RandomSource& random_;
    TMotionSteps bounceVertical_;
    TMotionSteps bounceHorizontal_;
    TMotionSteps parade_;
    int edgeMargin_;
};

}  // namespace vistello

// The saver form's drawing surface: a retained back buffer the size of the
// screen holding what the form shows, so that the window is repainted from it
// without flicker. It plays the part of the form canvas (erase lines, drawn
// pictures), of the picture control of the control styles and of the caption
// label that lies above both.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "PictureLoading.h"
#include "SaverShow.h"
#include "ShowKeys.h"
#include "win32/Handles.h"

namespace vistello {

// A stored colour as the screen shows it: 0x00BBGGRR as it is, a system
// colour (high byte 0x80, index in the low byte) through the system's table.
inline COLORREF ColourToRgb(TColor colour) {
    if ((colour & 0xFF000000u) == 0x80000000u) return GetSysColor(static_cast<int>(colour & 0xFF));
    return colour & 0xFFFFFFu;
}

class GdiSaverCanvas : public SaverCanvas {
public:
    GdiSaverCanvas(HWND window, int width, int height);
    ~GdiSaverCanvas() override;
    GdiSaverCanvas(const GdiSaverCanvas&) = delete;
    GdiSaverCanvas& operator=(const GdiSaverCanvas&) = delete;

    // The form's colour and the pen of the erase lines.
    void SetBackground(COLORREF colour);

    // The DPI the caption's point size is turned into pixels at (the
    // monitor's; until set, the system's). Set before SetCaptionFont.
    void SetDpi(int dpi) { dpi_ = dpi; }

    // The caption label: docking, alignment and font; its height follows the
    // font.
    void SetCaptionLayout(CaptionLayout layout);
    void SetCaptionFont(const std::string& face, int points, COLORREF colour, CaptionFontStyle style);
    void SetCaptionText(const std::string& text);
    void SetCaptionVisible(bool visible);

    // The picture now held (nullptr: none) and the picture control's size.
    void SetPicture(const TPictureBitmap* picture);
    void SetPictureControlSize(int width, int height);

    // SaverCanvas
    void EraseLine(int x1, int y1, int x2, int y2) override;
    void DrawPicture(int left, int top, int right, int bottom) override;
    void Repaint() override;
    void ShowPictureControl(bool visible) override;
    void MovePictureControl(int left, int top) override;

    // The pause mark (PauseMarkBars) in the caption's colour over whatever
    // the buffer holds, or none. It is painted onto the window only, so the
    // back buffer's picture stays as it is.
    void SetPauseMark(const std::optional<std::array<TScreenRect, 2>>& bars);

    // Paints a caption changed since the last call again, over anything
    // drawn meanwhile, and shows what changed on the window.
    void Flush();
    // WM_PAINT: copies the back buffer into the invalid part of the window.
    void Paint();
    // The same into a paint already begun (a cover window's).
    void PaintTo(HDC dc, const RECT& area);
    // What the back buffer holds at a point.
    COLORREF PixelAt(int x, int y) const { return GetPixel(memory_.Get(), x, y); }
    // False when the back buffer could not be made (no memory for a screen
    // that size): then nothing is drawn and paints show the background.
    bool HasBackBuffer() const { return static_cast<bool>(buffer_); }
    int CaptionHeight() const { return captionHeight_; }

private:
    RECT CaptionRect() const;
    RECT ControlRect() const;
    // What the window system paints into a rectangle of the form: the
    // background, the picture control when visible, the caption above it.
    void Compose(const RECT& area);
    void DrawBitmap(const TPictureBitmap& bitmap, const RECT& target);
    void DrawCaption();
    void MarkDirty(const RECT& area);
    void MakePen();

    HWND window_;
    int width_, height_;
    // Freed in the reverse order: the DC's own objects are selected back
    // before the pen, the font and the buffer go, and those before the DC.
    savers::MemoryDc memory_;
    savers::GdiObject<HBITMAP> buffer_;
    savers::GdiObject<HPEN> pen_;
    savers::GdiObject<HFONT> font_;
    std::optional<savers::SelectedObject> bitmapSelection_, penSelection_, fontSelection_;
    COLORREF background_ = RGB(0, 0, 0);
    int dpi_ = 0;  // 0: the system's

    COLORREF fontColour_ = RGB(255, 255, 255);
    CaptionLayout layout_;
    std::string caption_;
    bool captionVisible_ = true;
    bool captionChanged_ = false;  // painted again at the next Flush
    int captionHeight_ = 0;

    const TPictureBitmap* picture_ = nullptr;
    bool controlVisible_ = false;
    int controlLeft_ = 0, controlTop_ = 0, controlWidth_ = 33, controlHeight_ = 33;

    std::optional<std::array<TScreenRect, 2>> pauseMark_;

    RECT dirty_{0, 0, 0, 0};
};

}  // namespace vistello

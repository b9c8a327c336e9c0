/*
 * Keeps the saver's screen in a memory bitmap and copies changed parts to the window. State
 * changes such as a new caption or a moved control rebuild the affected rectangles through
 * Compose, while EraseLine and DrawPicture write straight into the bitmap and are not remembered.
 * Both ways collect the touched area in one dirty rectangle. Flush hands that to the window, whose
 * paint then copies from the bitmap.
 */
#include "GdiSaverCanvas.h"

#include "win32/Text.h"

#include <algorithm>

namespace vistello {

// The size is kept at 1 or more, since GDI gives a monochrome one-pixel bitmap for a width or
// height of zero.
GdiSaverCanvas::GdiSaverCanvas(HWND window, int width, int height)
    : window_(window), width_(std::max(width, 1)), height_(std::max(height, 1)) {
    {
        const savers::WindowDc screen(window_);
        memory_.Reset(CreateCompatibleDC(screen.Get()));
        // Made compatible with the window's DC and not with the new memory DC, which still holds a
        // monochrome bitmap and would yield another one.
        if (memory_.Get()) buffer_.Reset(CreateCompatibleBitmap(screen.Get(), width_, height_));
    }
    if (!buffer_) {
        // A screen too large for the memory left: the canvas draws nothing
        // and the window shows the background, rather than a crash.
        OutputDebugStringA("Vistello: no back buffer for the screen; the show draws nothing\n");
        return;
    }
    bitmapSelection_.emplace(memory_.Get(), buffer_.Get());
    // The DC's own pen and font, put back before the ones made here go.
    penSelection_.emplace(memory_.Get(), GetStockObject(BLACK_PEN));
    fontSelection_.emplace(memory_.Get(), GetStockObject(SYSTEM_FONT));
    MakePen();
    SetCaptionFont("Arial", 12, RGB(255, 255, 255), {});
    Compose(RECT{0, 0, width_, height_});
}

GdiSaverCanvas::~GdiSaverCanvas() = default;

// The new pen is selected before the assignment frees the old one, because GDI does not delete a
// pen that is still selected. If no pen can be made, the old one stays in use.
void GdiSaverCanvas::MakePen() {
    savers::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, background_));
    if (!pen) return;
    SelectObject(memory_.Get(), pen.Get());
    pen_ = std::move(pen);
}

void GdiSaverCanvas::SetBackground(COLORREF colour) {
    // Stored even without a back buffer, as PaintTo then fills the window with it.
    background_ = colour;
    if (!HasBackBuffer()) return;
    MakePen();
    Compose(RECT{0, 0, width_, height_});
}

void GdiSaverCanvas::SetCaptionLayout(CaptionLayout layout) {
    // The strip's old place has to be taken before the layout changes; composing it afterwards
    // uncovers what lay beneath, and DrawCaption paints the new place.
    const RECT before = CaptionRect();
    layout_ = layout;
    Compose(before);
    DrawCaption();
}

void GdiSaverCanvas::SetCaptionFont(const std::string& face, int points, COLORREF colour, CaptionFontStyle style) {
    if (!HasBackBuffer()) return;
    const RECT before = CaptionRect();
    int dpi = dpi_;
    if (dpi <= 0) dpi = GetDeviceCaps(savers::WindowDc(window_).Get(), LOGPIXELSY);
    // A negative height asks for the character height without the internal leading: 12 points at
    // 96 DPI give -16.
    const int height = -MulDiv(points, dpi, 72);
    savers::GdiObject<HFONT> font(CreateFontW(height, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, style.italic, FALSE,
                                              FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                              ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                              savers::Widen(face).c_str()));
    if (!font) return;
    // Selected first for two reasons: the old font can only be freed once it is out of the DC, and
    // the metrics below are those of the selected font.
    SelectObject(memory_.Get(), font.Get());
    font_ = std::move(font);
    fontColour_ = colour;
    TEXTMETRICA metrics{};
    GetTextMetricsA(memory_.Get(), &metrics);
    // Capped at the window's height, so that the strip never reaches beyond the buffer.
    captionHeight_ = std::min<int>(metrics.tmHeight, height_);
    // The old strip may be taller than the new one, so it is rebuilt as a whole before the caption
    // is drawn in its new size.
    Compose(before);
    DrawCaption();
}

void GdiSaverCanvas::SetCaptionText(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    // A hidden caption only stores its text; SetCaptionVisible draws it later.
    if (captionVisible_) {
        Compose(CaptionRect());
        captionChanged_ = true;
    }
}

void GdiSaverCanvas::SetCaptionVisible(bool visible) {
    if (visible == captionVisible_) return;
    captionVisible_ = visible;
    Compose(CaptionRect());
    // A caption that appears is painted after the tick's drawing, like a new
    // text. One that goes has nothing left to paint: its strip is given back
    // now, so a picture drawn there in the same tick (Collage's first one,
    // with no caption at all) stays whole.
    captionChanged_ = visible;
}

// Only the pointer is kept and nothing is drawn, so the bitmap has to stay alive while it is set
// here. With nullptr, Compose and DrawPicture leave the picture out.
void GdiSaverCanvas::SetPicture(const TPictureBitmap* picture) { picture_ = picture; }

void GdiSaverCanvas::SetPictureControlSize(int width, int height) {
    if (width == controlWidth_ && height == controlHeight_) return;
    // The old rectangle is needed after the fields have changed, to clear what a smaller control
    // no longer covers.
    const RECT before = ControlRect();
    controlWidth_ = width;
    controlHeight_ = height;
    if (controlVisible_) {
        Compose(before);
        Compose(ControlRect());
    }
}

RECT GdiSaverCanvas::CaptionRect() const {
    if (layout_.dock == CaptionDock::Top) return RECT{0, 0, width_, captionHeight_};
    // With a height of 1080 and a caption of 16 the strip runs from 1064 to 1080.
    return RECT{0, height_ - captionHeight_, width_, height_};
}

RECT GdiSaverCanvas::ControlRect() const {
    return RECT{controlLeft_, controlTop_, controlLeft_ + controlWidth_, controlTop_ + controlHeight_};
}

// One bounding rectangle stands for all changes, so two small ones in opposite corners make nearly
// the whole window dirty. Areas wholly outside the window are dropped.
void GdiSaverCanvas::MarkDirty(const RECT& area) {
    RECT clipped;
    const RECT all{0, 0, width_, height_};
    if (!IntersectRect(&clipped, &area, &all)) return;
    if (IsRectEmpty(&dirty_))
        dirty_ = clipped;
    else
        UnionRect(&dirty_, &dirty_, &clipped);
}

void GdiSaverCanvas::DrawBitmap(const TPictureBitmap& bitmap, const RECT& target) {
    if (bitmap.Width <= 0 || bitmap.Height <= 0 || bitmap.Pixels.empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bitmap.Width;
    info.bmiHeader.biHeight = -bitmap.Height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int w = target.right - target.left;
    const int h = target.bottom - target.top;
    // A picture of the target's size is copied pixel by pixel, without the cost and blur of
    // stretching.
    if (w == bitmap.Width && h == bitmap.Height) {
        SetDIBitsToDevice(memory_.Get(), target.left, target.top, w, h, 0, 0, 0, bitmap.Height, bitmap.Pixels.data(),
                          &info, DIB_RGB_COLORS);
    } else if (w > 0 && h > 0) {
        // Pictures arrive already scaled to their display size; this only serves
        // a rectangle of another size.
        SetStretchBltMode(memory_.Get(), HALFTONE);
        // Windows asks for the brush origin to be set after choosing HALFTONE, or the brush
        // pattern can be misaligned.
        SetBrushOrgEx(memory_.Get(), 0, 0, nullptr);
        StretchDIBits(memory_.Get(), target.left, target.top, w, h, 0, 0, bitmap.Width, bitmap.Height,
                      bitmap.Pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
}

void GdiSaverCanvas::DrawCaption() {
    if (!captionVisible_ || !HasBackBuffer()) return;
    RECT area = CaptionRect();
    // The strip is filled first, so the caption hides whatever lies under it over the full width,
    // not just behind the letters.
    FillRect(memory_.Get(), &area, savers::GdiObject<HBRUSH>(CreateSolidBrush(background_)).Get());
    SetBkMode(memory_.Get(), TRANSPARENT);
    SetTextColor(memory_.Get(), fontColour_);
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_TOP;
    if (layout_.align == CaptionAlign::Center)
        format |= DT_CENTER;
    else if (layout_.align == CaptionAlign::Right)
        format |= DT_RIGHT;
    else
        format |= DT_LEFT;
    // The caption is the file's real name (UTF-8), drawn as it stands: no "&"
    // is taken for a mnemonic prefix.
    const std::wstring text = savers::Widen(caption_);
    DrawTextW(memory_.Get(), text.c_str(), static_cast<int>(text.size()), &area, format);
    // Marks the whole strip, even when Compose has clipped the drawing to a smaller area; that
    // costs only a larger copy.
    MarkDirty(area);
}

void GdiSaverCanvas::Compose(const RECT& area) {
    if (!HasBackBuffer()) return;
    const int saved = SaveDC(memory_.Get());
    // The picture and the caption are drawn at their full size below, and the clip keeps them from
    // changing anything outside the area. RestoreDC has to remove it again, or later lines and
    // pictures would be cut off too.
    IntersectClipRect(memory_.Get(), area.left, area.top, area.right, area.bottom);
    FillRect(memory_.Get(), &area, savers::GdiObject<HBRUSH>(CreateSolidBrush(background_)).Get());
    if (controlVisible_ && picture_) DrawBitmap(*picture_, ControlRect());
    DrawCaption();
    RestoreDC(memory_.Get(), saved);
    MarkDirty(area);
}

void GdiSaverCanvas::EraseLine(int x1, int y1, int x2, int y2) {
    if (!HasBackBuffer()) return;
    MoveToEx(memory_.Get(), x1, y1, nullptr);
    LineTo(memory_.Get(), x2, y2);
    // Right and bottom of a rectangle are exclusive, hence the + 1: a level line from (0, 5) to
    // (100, 5) would otherwise give an empty rectangle and not be shown.
    MarkDirty(RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1});
}

// Draws over everything, the caption strip included. A later Compose of the same area replaces the
// picture with the background, the control and the caption.
void GdiSaverCanvas::DrawPicture(int left, int top, int right, int bottom) {
    if (!picture_ || !HasBackBuffer()) return;
    const RECT target{left, top, right, bottom};
    DrawBitmap(*picture_, target);
    MarkDirty(target);
}

// Also wipes what EraseLine and DrawPicture have left.
void GdiSaverCanvas::Repaint() { Compose(RECT{0, 0, width_, height_}); }

void GdiSaverCanvas::ShowPictureControl(bool visible) {
    if (visible == controlVisible_) return;
    // Changed before composing, so the same call draws the control when it appears and the
    // background when it goes.
    controlVisible_ = visible;
    Compose(ControlRect());
}

void GdiSaverCanvas::MovePictureControl(int left, int top) {
    if (left == controlLeft_ && top == controlTop_) return;
    // As with a new size, the place left behind is rebuilt as well as the new one; a hidden
    // control just remembers its position.
    const RECT before = ControlRect();
    controlLeft_ = left;
    controlTop_ = top;
    if (controlVisible_) {
        Compose(before);
        Compose(ControlRect());
    }
}

void GdiSaverCanvas::Flush() {
    // A changed caption is painted after whatever the tick drew, as the
    // window system paints an invalidated label after the handler: a picture
    // drawn over the strip in the same tick does not hide the new caption.
    if (captionChanged_) {
        captionChanged_ = false;
        Compose(CaptionRect());
    }
    if (IsRectEmpty(&dirty_)) return;
    // FALSE leaves out erasing the background: the copy covers the whole area anyway, and erasing
    // would flicker.
    InvalidateRect(window_, &dirty_, FALSE);
    // Reset before UpdateWindow, which sends WM_PAINT at once, so that anything marked during that
    // paint is kept for the next Flush.
    dirty_ = RECT{0, 0, 0, 0};
    UpdateWindow(window_);
}

void GdiSaverCanvas::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    PaintTo(dc, ps.rcPaint);
    EndPaint(window_, &ps);
}

void GdiSaverCanvas::PaintTo(HDC dc, const RECT& area) {
    if (!HasBackBuffer()) {
        FillRect(dc, &area, savers::GdiObject<HBRUSH>(CreateSolidBrush(background_)).Get());
        return;
    }
    // Window and buffer share their coordinates, so source and target corner are the same.
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_.Get(), area.left, area.top,
           SRCCOPY);
    if (!pauseMark_) return;
    const savers::GdiObject<HBRUSH> brush(CreateSolidBrush(fontColour_));
    for (const TScreenRect& bar : *pauseMark_) {
        const RECT rect{bar.Left, bar.Top, bar.Right, bar.Bottom};
        RECT overlap;
        // The mark is not in the buffer, so each copy over it has to draw it again, cut to the
        // area being painted.
        if (IntersectRect(&overlap, &rect, &area)) FillRect(dc, &overlap, brush.Get());
    }
}

void GdiSaverCanvas::SetPauseMark(const std::optional<std::array<TScreenRect, 2>>& bars) {
    // Old and new bars are both marked: the old ones vanish when the buffer is copied over them,
    // the new ones are drawn in the same paint. Nothing shows before the next Flush, and the field
    // changes only after the loop has read the old bars.
    for (const auto& mark : {pauseMark_, bars}) {
        if (!mark) continue;
        for (const TScreenRect& bar : *mark) MarkDirty(RECT{bar.Left, bar.Top, bar.Right, bar.Bottom});
    }
    pauseMark_ = bars;
}

}  // namespace vistello

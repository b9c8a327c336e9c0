#include "SaverShow.h"

#include <algorithm>

namespace vistello {

CaptionLayout CaptionLayoutFor(TCaptionPlacement placement) {
    switch (placement) {
        case cpBottomLeft: return {CaptionDock::Bottom, CaptionAlign::Left};
        case cpBottomRight: return {CaptionDock::Bottom, CaptionAlign::Right};
        case cpTopCenter: return {CaptionDock::Top, CaptionAlign::Center};
        case cpTopLeft: return {CaptionDock::Top, CaptionAlign::Left};
        case cpTopRight: return {CaptionDock::Top, CaptionAlign::Right};
        case cpBottomCenter:
        default: return {CaptionDock::Bottom, CaptionAlign::Center};
    }
}

CaptionFontStyle CaptionFontStyleFor(TFontStyleCode code) {
    return {code == fcBold || code == fcBoldItalic, code == fcItalic || code == fcBoldItalic};
}

int RandomPlace(RandomSource& random, int span) { return span > 0 ? random.Next(span) : 0; }

namespace {
constexpr int kBouncePerTick = 1;
constexpr int kParadePerTick = 2;
constexpr int kSwitchMargin = 5;

// A step towards an edge goes no further than the edge, so the picture turns
// exactly there; at 100% every step is one pixel and this never bites.
int StepTowards(int step, int room) { return std::max(1, std::min(step, room)); }
}  // namespace

SaverShow::SaverShow(TDisplayStyle style, int screenWidth, int screenHeight, SaverCanvas& canvas,
                     PictureSource& pictures, RandomSource& random, TShowScale scale)
    : style_(style),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      canvas_(canvas),
      pictures_(pictures),
      random_(random),
      bounceVertical_(kBouncePerTick, scale),
      bounceHorizontal_(kBouncePerTick, scale),
      parade_(kParadePerTick, scale),
      edgeMargin_(scale.ToDevice(kSwitchMargin)) {}

void SaverShow::LoadNext() {
    const PictureSize size = pictures_.LoadNextPicture();
    Width = size.width;
    Height = size.height;
}

void SaverShow::DrawCurrent() { canvas_.DrawPicture(PicLeft, PicTop, PicRight, PicBottom); }

void SaverShow::Start() {
    LoadNext();
    PlacePicture();
    switch (style_) {
        case dsCentered:
        case dsRandomPositions: canvas_.ShowPictureControl(true); break;
        case dsCollage: DrawCurrent(); break;
        case dsBouncing:
        case dsParading: break;  // the move timer draws
    }
}

bool SaverShow::UsesMoveTimer() const { return style_ == dsBouncing || style_ == dsParading; }

void SaverShow::PlacePicture() {
    switch (style_) {
        case dsBouncing:
            PicLeft = (screenWidth_ - Width) / 2;
            PicTop = (screenHeight_ - Height) / 2;
            break;
        case dsCentered:
            ControlLeft = (screenWidth_ - Width) / 2;
            ControlTop = (screenHeight_ - Height) / 2;
            canvas_.MovePictureControl(ControlLeft, ControlTop);
            return;
        case dsCollage:
            PicLeft = RandomPlace(random_, screenWidth_ - Width);
            PicTop = RandomPlace(random_, screenHeight_ - Height);
            break;
        case dsParading:
            PicLeft = -Width;
            PicTop = RandomPlace(random_, screenHeight_ - Height);
            break;
        case dsRandomPositions:
            ControlLeft = RandomPlace(random_, screenWidth_ - Width);
            ControlTop = RandomPlace(random_, screenHeight_ - Height);
            canvas_.MovePictureControl(ControlLeft, ControlTop);
            return;
    }
    PicRight = PicLeft + Width;
    PicBottom = PicTop + Height;
}

// Moving down, the rows the picture leaves are erased. Moving up, the lines
// start on the exclusive bottom row, so the last row of the previous frame
// stays one tick longer and goes with the next tick's lines. The lines reach
// one step beyond the picture on each side for the other axis's move.
void SaverShow::BounceVertically(int dy, int dx) {
    if (MovingUp) {
        dy = StepTowards(dy, PicTop);
        for (int row = PicBottom - dy + 1; row <= PicBottom; ++row)
            canvas_.EraseLine(PicLeft - dx, row, PicRight + dx, row);
        PicTop -= dy;
        PicBottom -= dy;
        if (PicTop <= 0) MovingUp = false;
    } else {
        dy = StepTowards(dy, screenHeight_ - PicBottom);
        for (int row = PicTop; row < PicTop + dy; ++row) canvas_.EraseLine(PicLeft - dx, row, PicRight + dx, row);
        PicTop += dy;
        PicBottom += dy;
        if (PicBottom >= screenHeight_) MovingUp = true;
    }
}

void SaverShow::BounceHorizontally(int dx, int dy) {
    if (MovingLeft) {
        dx = StepTowards(dx, PicLeft);
        for (int column = PicRight - dx + 1; column <= PicRight; ++column)
            canvas_.EraseLine(column, PicTop - dy, column, PicBottom + dy);
        PicLeft -= dx;
        PicRight -= dx;
        if (PicLeft <= 0) MovingLeft = false;
    } else {
        dx = StepTowards(dx, screenWidth_ - PicRight);
        for (int column = PicLeft; column < PicLeft + dx; ++column)
            canvas_.EraseLine(column, PicTop - dy, column, PicBottom + dy);
        PicLeft += dx;
        PicRight += dx;
        if (PicRight >= screenWidth_) MovingLeft = true;
    }
}

void SaverShow::MoveTick() {
    if (style_ == dsBouncing) {
        // Vertical first, then horizontal with the rectangle the vertical
        // step left.
        const int dy = bounceVertical_.Next();
        const int dx = bounceHorizontal_.Next();
        BounceVertically(dy, dx);
        BounceHorizontally(dx, dy);
        DrawCurrent();
    } else if (style_ == dsParading) {
        // The columns at the picture's left edge: from the one just left of
        // it, as many as the step (two at 100%).
        const int step = parade_.Next();
        for (int column = PicLeft - 1; column < PicLeft - 1 + step; ++column)
            canvas_.EraseLine(column, PicTop, column, PicBottom);
        PicLeft += step;
        PicRight += step;
        if (PicLeft > screenWidth_) {
            canvas_.Repaint();
            LoadNext();
            PlacePicture();
        }
        DrawCurrent();
    }
}

void SaverShow::SwitchTick() {
    switch (style_) {
        case dsBouncing:
            canvas_.Repaint();
            LoadNext();
            if (PicLeft + Width > screenWidth_) PicLeft = screenWidth_ - (Width + edgeMargin_);
            PicRight = PicLeft + Width;
            if (PicTop + Height > screenHeight_) PicTop = screenHeight_ - (Height + edgeMargin_);
            PicBottom = PicTop + Height;
            // In the same tick as the repaint, so the screen is never left
            // without a picture until the next move tick.
            DrawCurrent();
            break;
        case dsCentered:
        case dsRandomPositions:
            canvas_.ShowPictureControl(false);
            LoadNext();
            PlacePicture();
            canvas_.ShowPictureControl(true);
            break;
        case dsCollage:
            LoadNext();
            PlacePicture();
            DrawCurrent();
            break;
        case dsParading: break;
    }
}

void SaverShow::ShowNextNow() {
    if (style_ != dsParading) {
        SwitchTick();
        return;
    }
    canvas_.Repaint();
    LoadNext();
    PlacePicture();
    DrawCurrent();
}

void SaverShow::DrawAgain() {
    if (style_ == dsBouncing || style_ == dsParading) DrawCurrent();
}

}  // namespace vistello

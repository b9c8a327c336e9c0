/*
 * Runs the display styles of the slideshow from three entry points: Start once, then MoveTick and
 * SwitchTick. LoadNext only refreshes Width and Height, so PlacePicture must follow it to work out
 * a position from the new size. Centered and random positions move a picture control, while the
 * other styles paint the PicLeft to PicBottom rectangle through DrawCurrent. Parading ignores
 * SwitchTick and changes its picture in MoveTick, once the old one has left the screen.
 */
#include "SaverShow.h"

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

// A picture as large as the screen or larger gives a span of 0 or less. It then sits at 0, and
// Next is not asked for a number from an empty range.
int RandomPlace(RandomSource& random, int span) { return span > 0 ? random.Next(span) : 0; }

SaverShow::SaverShow(TDisplayStyle style, int screenWidth, int screenHeight, SaverCanvas& canvas,
                     PictureSource& pictures, RandomSource& random)
    : style_(style),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      canvas_(canvas),
      pictures_(pictures),
      random_(random) {}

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
            // A picture wider than the screen gets a negative left edge and is cropped on both
            // sides: 800 on a 640 screen starts at -80.
            PicLeft = (screenWidth_ - Width) / 2;
            PicTop = (screenHeight_ - Height) / 2;
            break;
        case dsCentered:
            ControlLeft = (screenWidth_ - Width) / 2;
            ControlTop = (screenHeight_ - Height) / 2;
            canvas_.MovePictureControl(ControlLeft, ControlTop);
            // Returns early because the control needs only its corner; the Pic edges below serve
            // the styles that paint.
            return;
        case dsCollage:
            PicLeft = RandomPlace(random_, screenWidth_ - Width);
            PicTop = RandomPlace(random_, screenHeight_ - Height);
            break;
        case dsParading:
            // Starts with the right edge at 0, so the picture enters from beyond the left side.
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

void SaverShow::MoveTick() {
    if (style_ == dsBouncing) {
        if (MovingUp) {
            // Wipes along the edge the picture is moving away from, using the position before this
            // step; without it the old edge would leave a trail.
            canvas_.EraseLine(PicLeft - 1, PicBottom, PicRight + 1, PicBottom);
            --PicTop;
            --PicBottom;
            if (PicTop <= 0) MovingUp = false;
        } else {
            canvas_.EraseLine(PicLeft - 1, PicTop, PicRight + 1, PicTop);
            ++PicTop;
            ++PicBottom;
            if (PicBottom >= screenHeight_) MovingUp = true;
        }
        if (MovingLeft) {
            // The vertical step has already changed PicTop and PicBottom. Reaching one pixel
            // further at both ends still covers the rows the picture held before it.
            canvas_.EraseLine(PicRight, PicTop - 1, PicRight, PicBottom + 1);
            --PicLeft;
            --PicRight;
            if (PicLeft <= 0) MovingLeft = false;
        } else {
            canvas_.EraseLine(PicLeft, PicTop - 1, PicLeft, PicBottom + 1);
            ++PicLeft;
            ++PicRight;
            if (PicRight >= screenWidth_) MovingLeft = true;
        }
        DrawCurrent();
    } else if (style_ == dsParading) {
        // Two columns are wiped because each tick moves two pixels: a left edge at 10 wipes 9 and
        // 10, and the next tick wipes 11 and 12.
        canvas_.EraseLine(PicLeft - 1, PicTop, PicLeft - 1, PicBottom);
        canvas_.EraseLine(PicLeft, PicTop, PicLeft, PicBottom);
        PicLeft += 2;
        PicRight += 2;
        // The picture must be wholly past the right side. On a 640 screen a 200 wide picture runs
        // from -200 to 642 before the next one is loaded.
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
            // Position and direction carry over to the new picture unless it would overhang. With
            // a 640 screen, left at 400 and a new width of 300, left becomes 335 and right 635.
            // The next MoveTick draws it.
            if (PicLeft + Width > screenWidth_) PicLeft = screenWidth_ - (Width + 5);
            PicRight = PicLeft + Width;
            if (PicTop + Height > screenHeight_) PicTop = screenHeight_ - (Height + 5);
            PicBottom = PicTop + Height;
            break;
        case dsCentered:
        case dsRandomPositions:
            // Hidden while loading and moving, so the new picture does not appear at the old one's
            // place.
            canvas_.ShowPictureControl(false);
            LoadNext();
            PlacePicture();
            canvas_.ShowPictureControl(true);
            break;
        case dsCollage:
            // No Repaint here: earlier pictures stay on screen and the new one is laid over them.
            LoadNext();
            PlacePicture();
            DrawCurrent();
            break;
        case dsParading: break;
    }
}

}  // namespace vistello

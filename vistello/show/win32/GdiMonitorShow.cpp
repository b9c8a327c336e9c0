/*
 * Joins three parts into the show of one monitor: the base class, which supplies prepared pictures
 * and the switching, SaverShow, which decides what is drawn where, and the canvas, which holds the
 * result. The show calls back into this object for the next picture and for random numbers. The
 * steps that draw end with a Flush, since until then changes exist only in the back buffer.
 */
#include "GdiMonitorShow.h"

#include "SaverInput.h"
#include "ShowKeys.h"

namespace vistello {
namespace {
constexpr UINT kMoveIntervalMs = 50;
}  // namespace

TGdiMonitorShow::TGdiMonitorShow(const TSettings& settings, const TMonitorArea& area, std::function<int(int)> random)
    : TMonitorShow(area, SwitchIntervalMs(settings.GetDisplayTime()),
                   MakePictures(settings, area, TPictureSizing::From(settings).InDevicePixels(TShowScale(area.Dpi)))),
      random_(std::move(random)) {
    const TShowScale scale(area.Dpi);
    canvas_ = std::make_unique<GdiSaverCanvas>(area.Window, area.Width, area.Height);
    // Has to come before SetCaptionFont, which turns points into pixels with this value: 12 points
    // at 144 DPI become 24 pixels.
    canvas_->SetDpi(scale.Dpi());
    canvas_->SetBackground(ColourToRgb(settings.GetBackgroundColor()));
    canvas_->SetCaptionLayout(CaptionLayoutFor(settings.GetCaptionPlacement()));
    captionAtTop_ = CaptionLayoutFor(settings.GetCaptionPlacement()).dock == CaptionDock::Top;
    canvas_->SetCaptionFont(settings.GetFontFace(), settings.GetFontSize(), ColourToRgb(settings.GetFontColor()),
                            CaptionFontStyleFor(settings.GetFontStyle()));
    // Made last, as it takes references to the finished canvas and to this object.
    show_ = std::make_unique<SaverShow>(settings.GetDisplayStyle(), area.Width, area.Height, *canvas_,
                                        static_cast<PictureSource&>(*this), static_cast<RandomSource&>(*this), scale);
}

// Stopping is done here because in the base destructor the overrides of this class would no longer
// be reached and the canvas and the show would be gone.
TGdiMonitorShow::~TGdiMonitorShow() { Stop(); }

void TGdiMonitorShow::Paint(HDC dc, const RECT& area) { canvas_->PaintTo(dc, area); }

void TGdiMonitorShow::StartShow() {
    // Places the first picture, which the worker has ready, and starts
    // preparing the second.
    show_->Start();
    if (show_->UsesMoveTimer()) SetTimer(Area().Notices, MoveTimer(), kMoveIntervalMs, nullptr);
    canvas_->Flush();
}

void TGdiMonitorShow::SwitchPicture() {
    show_->SwitchTick();
    // Paused, the moving styles draw the new picture where it stands.
    if (Paused()) show_->DrawAgain();
    canvas_->Flush();
}

void TGdiMonitorShow::NextPictureNow() {
    show_->ShowNextNow();
    // While paused the move timer is off, so no tick would draw the new picture.
    if (Paused()) show_->DrawAgain();
    canvas_->Flush();
}

// KillTimer does no harm for a style that never set the timer. On resuming, the timer comes back
// only for styles that move.
void TGdiMonitorShow::PauseDrawing(bool paused) {
    if (paused)
        KillTimer(Area().Notices, MoveTimer());
    else if (show_->UsesMoveTimer())
        SetTimer(Area().Notices, MoveTimer(), kMoveIntervalMs, nullptr);
    canvas_->SetPauseMark(paused ? std::optional(PauseMarkBars(Area().Width, Area().Height, Area().Dpi, captionAtTop_))
                                 : std::nullopt);
    canvas_->Flush();
}

bool TGdiMonitorShow::OnOwnTimer(UINT_PTR id) {
    // False tells the caller that the timer was not the move timer.
    if (id != MoveTimer()) return false;
    show_->MoveTick();
    canvas_->Flush();
    return true;
}

bool TGdiMonitorShow::StopDrawing() { return true; }

PictureSize TGdiMonitorShow::LoadNextPicture() {
    // Every picture was prepared by the worker. None ready yet (Parading's
    // next crossing): the current picture goes round again.
    const std::optional<TLoadStep> step = Pictures().LoadNext();
    if (!step) return {Pictures().Size().Width, Pictures().Size().Height};
    // A caption field without a value leaves that part of the canvas's caption as it is.
    if (step->Caption.Text) canvas_->SetCaptionText(*step->Caption.Text);
    if (step->Caption.Visible) canvas_->SetCaptionVisible(*step->Caption.Visible);
    // The picture goes in before its size, because a new size can compose the visible control at
    // once and would stretch the old picture into the new rectangle.
    canvas_->SetPicture(Pictures().Picture());
    canvas_->SetPictureControlSize(step->Size.Width, step->Size.Height);
    return {step->Size.Width, step->Size.Height};
}

// The generator is not asked for a range without values; zero or less gives 0.
int TGdiMonitorShow::Next(int n) { return n > 0 ? random_(n) : 0; }

}  // namespace vistello

/*
 * Runs what every kind of monitor show has in common: the start, the switch timer, key presses,
 * the pause and the end. Timers and the worker's notices come in through OnTimer and
 * OnPictureReady, and once a picture is ready both lead to RunSwitch, which calls the drawing of
 * the derived kind. A switch that finds no picture ready is left owed until the next notice.
 * Timers and notices that arrive after Stop are ignored because stopped_ is tested first.
 */
#include "MonitorShow.h"

#include "GdiMonitorShow.h"
#include "GdiSaverCanvas.h"
#include "PanZoomMonitorShow.h"
#include "WicPictureLoader.h"

namespace vistello {

TMonitorShow::TMonitorShow(const TMonitorArea& area, std::optional<std::uint32_t> switchIntervalMs,
                           std::unique_ptr<TShowPictures> pictures)
    : area_(area), switchIntervalMs_(switchIntervalMs), pictures_(std::move(pictures)) {}

// The derived part is already destroyed here, so StopDrawing cannot be called; a kind's drawing
// has to be ended before this point.
TMonitorShow::~TMonitorShow() {
    for (UINT_PTR id = area_.FirstTimer; id < area_.FirstTimer + kTimersPerShow; ++id) KillTimer(area_.Notices, id);
}

std::unique_ptr<TShowPictures> TMonitorShow::MakePictures(const TSettings& settings, const TMonitorArea& area,
                                                          TPictureSizing sizing) {
    const COLORREF background = ColourToRgb(settings.GetBackgroundColor());
    const bool anyType = settings.GetAllPictureTypes();
    // Copied into locals so that the lambda below holds values: it runs later, when the reference
    // to area may no longer be valid.
    const HWND notices = area.Notices;
    const UINT message = area.ReadyMessage;
    const WPARAM param = area.ReadyParam;
    return std::make_unique<TShowPictures>(
        [background, anyType, needs = TCaptionNeeds::For(settings.GetCaptionDetails())] {
            return std::make_unique<TWicPictureLoader>(background, anyType, needs);
        },
        sizing, settings.GetCaptionStyle(), settings.GetCaptionDetails(),
        [notices, message, param] { PostMessageA(notices, message, param, 0); });
}

void TMonitorShow::OnPictureReady() {
    if (stopped_) return;
    if (!started_) {
        if (pictures_->Ready()) Start();
    } else if (pictures_->PictureReady()) {
        RunSwitch();
    }
}

void TMonitorShow::Start() {
    if (started_ || stopped_) return;
    // Set before ArmSwitchTimer, which arms nothing while started_ is false.
    started_ = true;
    StartShow();
    ArmSwitchTimer();
}

void TMonitorShow::SetSwitching(bool on) {
    switching_ = on;
    if (!on)
        KillTimer(area_.Notices, SwitchTimer());
    else
        ArmSwitchTimer();
}

void TMonitorShow::ArmSwitchTimer() {
    // SetTimer with an id already in use on that window replaces the timer, so calling this again
    // restarts the full interval.
    if (started_ && !stopped_ && !paused_ && switching_ && switchIntervalMs_)
        SetTimer(area_.Notices, SwitchTimer(), *switchIntervalMs_, nullptr);
}

void TMonitorShow::RunSwitch() {
    // A switch a key asked for comes the way a key brings it (Parading has
    // no switch of its own).
    if (keyOwed_)
        NextPictureNow();
    else
        SwitchPicture();
    keyOwed_ = false;
}

void TMonitorShow::ShowNext() {
    if (!started_ || stopped_) return;
    // With no picture ready the key press is remembered, and OnPictureReady carries it out through
    // RunSwitch.
    keyOwed_ = !pictures_->SwitchTick();
    if (!keyOwed_) NextPictureNow();
    // The picture after it gets its whole display time.
    ArmSwitchTimer();
}

void TMonitorShow::ShowPrevious() {
    if (!started_ || stopped_) return;
    // The switch is owed: it runs when the worker's notice comes.
    if (!pictures_->StepBack()) return;
    keyOwed_ = true;
    ArmSwitchTimer();
}

void TMonitorShow::TogglePause() {
    if (!started_ || stopped_) return;
    // Resuming arms a whole interval: with 5000 ms, a pause after 4000 is followed by another
    // 5000.
    paused_ = !paused_;
    if (paused_)
        KillTimer(area_.Notices, SwitchTimer());
    else
        ArmSwitchTimer();
    PauseDrawing(paused_);
}

bool TMonitorShow::OnTimer(UINT_PTR id) {
    if (id < area_.FirstTimer || id >= area_.FirstTimer + kTimersPerShow) return false;
    // KillTimer leaves WM_TIMER messages already queued, so a late one is still claimed here,
    // without effect.
    if (stopped_ || !started_) return true;
    if (id == SwitchTimer()) {
        // Only a picture that is ready is switched to; otherwise the switch
        // waits for the worker's notice and the current picture stays.
        if (pictures_->SwitchTick()) RunSwitch();
        return true;
    }
    OnOwnTimer(id);
    return true;
}

bool TMonitorShow::Stop() {
    if (stopped_) return true;
    stopped_ = true;
    for (UINT_PTR id = area_.FirstTimer; id < area_.FirstTimer + kTimersPerShow; ++id) KillTimer(area_.Notices, id);
    const bool drawingEnded = StopDrawing();
    // The worker's Stop stands on the left of && so that it runs even when the drawing did not
    // end.
    return pictures_->Stop() && drawingEnded;
}

std::unique_ptr<TMonitorShow> MakeMonitorShow(const TSettings& settings, const TMonitorArea& area,
                                              std::function<int(int)> random) {
    if (settings.GetPanAndZoom()) return std::make_unique<TPanZoomMonitorShow>(settings, area, std::move(random));
    return std::make_unique<TGdiMonitorShow>(settings, area, std::move(random));
}

}  // namespace vistello

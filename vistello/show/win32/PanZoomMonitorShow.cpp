#include "PanZoomMonitorShow.h"

#include "GdiSaverCanvas.h"
#include "win32/Handles.h"

namespace vistello {
namespace {

// How often the show looks whether its list has grown.
constexpr UINT kListWatchMs = 500;
// The stand-ins' size: decoding them costs next to nothing.
constexpr int kStandInSide = 16;
// How long an ending saver waits for the frame being drawn: input ends the
// saver at once, and a frame at a large monitor's size may take a fifth of a
// second; the process ends with the drawing thread and its device.
constexpr DWORD kEndingPatienceMs = 40;

}  // namespace

TPanZoomMonitorShow::TPanZoomMonitorShow(const TSettings& settings, const TMonitorArea& area,
                                         std::function<int(int)> random)
    : TMonitorShow(area, std::nullopt, MakePictures(settings, area, TPictureSizing{kStandInSide, kStandInSide, false})),
      settings_(settings),
      random_(std::move(random)) {}

TPanZoomMonitorShow::~TPanZoomMonitorShow() { static_cast<void>(StopDrawing()); }

void TPanZoomMonitorShow::Paint(HDC dc, const RECT& area) {
    if (show_ && show_->FramesShown() > 0) return;
    const savers::GdiObject<HBRUSH> brush(CreateSolidBrush(ColourToRgb(settings_.GetBackgroundColor())));
    FillRect(dc, &area, brush.Get());
}

void TPanZoomMonitorShow::StartShow() {
    const TPictureList& list = Pictures().Walk().PictureList();
    listSize_ = list.size();
    const TMonitorArea& area = Area();
    const TPictureShow& walk = Pictures().Walk();
    // A dealt walk's list holds what was dealt for the stand-ins: the show
    // takes it with the deal.
    show_ = std::make_unique<TPanZoomShow>(
        area.Window, area.Width, area.Height, TPanZoomOptions::From(settings_, area.Dpi),
        walk.Dealt() ? TPictureList{} : list, static_cast<unsigned>(random_(1 << 30)), walk.ShownNotice());
    HandDeal();
    SetTimer(area.Notices, ListTimer(), kListWatchMs, nullptr);
}

void TPanZoomMonitorShow::HandDeal() {
    const TPictureShow& walk = Pictures().Walk();
    if (dealHanded_ || !show_ || !walk.Dealt()) return;
    dealHanded_ = true;
    show_->DealFrom(walk.PictureList(), walk.DealFunction(), walk.ShownNotice());
}

// A paused show's clock stands still, and a picture's cross-fade with it:
// a key that changes the picture sets the show going again.
void TPanZoomMonitorShow::ShowNext() {
    if (!show_) return;
    if (Paused()) TogglePause();
    show_->ShowNext();
}

void TPanZoomMonitorShow::ShowPrevious() {
    if (!show_) return;
    if (Paused()) TogglePause();
    show_->ShowPrevious();
}

void TPanZoomMonitorShow::PauseDrawing(bool paused) {
    if (show_) show_->SetPaused(paused);
}

bool TPanZoomMonitorShow::OnOwnTimer(UINT_PTR id) {
    if (id != ListTimer()) return false;
    // The deck is made once the list is gathered, after an early first picture.
    HandDeal();
    const TPictureList& list = Pictures().Walk().PictureList();
    if (show_ && !dealHanded_ && list.size() != listSize_) {
        listSize_ = list.size();
        show_->ContinueWith(list);
    }
    return true;
}

bool TPanZoomMonitorShow::StopDrawing() {
    if (!show_) return true;
    // The form is hidden once it is being destroyed: then the saver ends,
    // and the drawing device can go with the process.
    const bool ending = !IsWindowVisible(Area().Notices);
    const bool ended = show_->Stop(ending ? kEndingPatienceMs : 2500, ending);
    show_.reset();
    return ended;
}

}  // namespace vistello

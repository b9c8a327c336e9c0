/*
 * Builds a show for each cover that has pictures and passes the main window's timers and ready
 * notices on to them. shows_ runs parallel to the covers, so a notice's distance from firstNotice_
 * is the index of its show. The covers' painters hold plain pointers to the shows, so Stop takes
 * the painters back before the shows are destroyed.
 */
#include "MonitorShows.h"

#include "win32/Dpi.h"

namespace vistello {

TMonitorShows::TMonitorShows(HWND main, covers::CoverWindows& covers, const TSettings& settings,
                             std::vector<TPictureList> hands, std::function<int(int)> random, UINT readyMessage,
                             WPARAM firstNotice, UINT_PTR firstTimer, const Prepare& prepare)
    : covers_(covers), firstNotice_(firstNotice) {
    for (std::size_t i = 0; i < hands.size() && i < covers.Count(); ++i) {
        if (hands[i].empty()) {
            // The null entry keeps the indexes in step: with shares of 5, 0 and 4 pictures, the
            // third cover's show is still shows_[2].
            shows_.emplace_back();
            continue;
        }
        const HWND cover = covers.Window(i);
        RECT client{};
        GetClientRect(cover, &client);
        TMonitorArea area;
        area.Window = cover;
        area.Notices = main;
        area.Width = client.right;
        area.Height = client.bottom;
        area.Dpi = savers::MonitorDpi(MonitorFromWindow(cover, MONITOR_DEFAULTTONEAREST));
        area.ReadyMessage = readyMessage;
        area.ReadyParam = firstNotice + i;
        // With firstTimer 100, cover 2 gets the ids 108 to 111.
        area.FirstTimer = firstTimer + i * TMonitorShow::kTimersPerShow;
        std::unique_ptr<TMonitorShow> show = MakeMonitorShow(settings, area, random);
        show->SetSwitching(hands[i].size() > 1);
        if (prepare) prepare(i, show->Pictures());
        // The first picture too is prepared on the worker: the show starts
        // when it is ready.
        show->Pictures().Begin(std::move(hands[i]));
        TMonitorShow* painter = show.get();
        covers.SetPainter(i, [painter](HDC dc, const RECT& paint) { painter->Paint(dc, paint); });
        InvalidateRect(cover, nullptr, FALSE);
        shows_.push_back(std::move(show));
    }
}

TMonitorShows::~TMonitorShows() { Stop(); }

bool TMonitorShows::OnTimer(UINT_PTR id) {
    for (auto& show : shows_)
        if (show && show->OnTimer(id)) return true;
    return false;
}

bool TMonitorShows::OnPictureReady(WPARAM notice) {
    // WPARAM is unsigned, so the first test keeps the subtraction from wrapping round to a huge
    // number.
    if (notice < firstNotice_ || notice - firstNotice_ >= shows_.size()) return false;
    if (auto& show = shows_[notice - firstNotice_]) show->OnPictureReady();
    return true;
}

bool TMonitorShows::Stop() {
    bool ended = true;
    for (std::size_t i = 0; i < shows_.size(); ++i) {
        if (!shows_[i]) continue;
        // One show that has not ended does not keep the others from being stopped.
        if (!shows_[i]->Stop()) ended = false;
        covers_.SetPainter(i, nullptr);
    }
    return ended;
}

}  // namespace vistello

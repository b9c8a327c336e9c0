// "Show pictures on every monitor": a show (MakeMonitorShow) on each cover
// window, beside the primary monitor's own show, each sized for its monitor's
// DPI and each walking its own share of the picture list (DealPictures).
// Their timers and the workers' notices arrive at the main window, which
// passes them here. Input on a cover goes to the main window (CoverWindows)
// and ends the saver there.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "CoverWindows.h"
#include "MonitorShow.h"
#include "PictureList.h"
#include "unitSettings.h"

namespace vistello {

class TMonitorShows {
public:
    // hands[i] is the share of covers.Window(i); an empty share leaves that
    // cover as it is. Cover i's show posts readyMessage with wParam
    // firstNotice + i and takes the main window's timers from firstTimer +
    // i * TMonitorShow::kTimersPerShow on. random(n): 0 <= r < n.
    // prepare(i, pictures), when given, runs before cover i's show begins
    // (its deal and its notice of pictures shown).
    using Prepare = std::function<void(std::size_t cover, TShowPictures& pictures)>;
    TMonitorShows(HWND main, covers::CoverWindows& covers, const TSettings& settings, std::vector<TPictureList> hands,
                  std::function<int(int)> random, UINT readyMessage, WPARAM firstNotice, UINT_PTR firstTimer,
                  const Prepare& prepare = {});
    ~TMonitorShows();  // Stop()
    TMonitorShows(const TMonitorShows&) = delete;
    TMonitorShows& operator=(const TMonitorShows&) = delete;

    // A timer of the main window: true when it was one of the shows'.
    bool OnTimer(UINT_PTR id);
    // A ready notice: true when its wParam named one of the shows.
    bool OnPictureReady(WPARAM notice);
    // Cover i's show; nullptr when it has none.
    TMonitorShow* Show(std::size_t cover) { return cover < shows_.size() ? shows_[cover].get() : nullptr; }
    // Ends the workers and timers; the covers get their common painter back.
    // False when a show's drawing thread or worker has not ended.
    bool Stop();

private:
    covers::CoverWindows& covers_;
    WPARAM firstNotice_;
    std::vector<std::unique_ptr<TMonitorShow>> shows_;  // beside the covers; null for an empty share
};

}  // namespace vistello

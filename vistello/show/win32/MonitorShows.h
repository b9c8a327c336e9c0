// "Show pictures on every monitor": a show of the chosen style on each cover
// window, beside the primary monitor's own show, each sized for its monitor's
// DPI and each walking its own share of the picture list (DealPictures). Each
// has a worker that prepares its next picture; its timers and the worker's
// notices arrive at the main window, which passes them here. Input on a
// cover goes to the main window (CoverWindows) and ends the saver there.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "CoverWindows.h"
#include "PictureList.h"
#include "unitSettings.h"

namespace vistello {

class TMonitorShows {
public:
    // Posted to the main window when a monitor's next picture is ready;
    // wParam is the monitor's number.
    static constexpr UINT kPictureReadyMessage = WM_APP + 7;

    // hands[i] is the share of covers.Window(i); an empty share leaves that
    // cover as it is. random(n): 0 <= r < n.
    TMonitorShows(HWND main, covers::CoverWindows& covers, const TSettings& settings, std::vector<TPictureList> hands,
                  std::function<int(int)> random);
    ~TMonitorShows();  // Stop()
    TMonitorShows(const TMonitorShows&) = delete;
    TMonitorShows& operator=(const TMonitorShows&) = delete;

    // A timer of the main window: true when it was one of the shows'.
    bool OnTimer(UINT_PTR id);
    void OnPictureReady(WPARAM monitor);
    // Ends the workers and timers; the covers get their common painter back.
    void Stop();

private:
    class Monitor;
    HWND main_;
    covers::CoverWindows& covers_;
    std::vector<std::unique_ptr<Monitor>> monitors_;
};

}  // namespace vistello

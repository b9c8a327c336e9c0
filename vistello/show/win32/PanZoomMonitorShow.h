// Pan and Zoom as a kind of monitor show: the common show walks the list
// (and, on the primary monitor, gathers it), while a TPanZoomShow prepares
// the pictures at the size the monitor needs and draws them on a thread of
// its own. Its pictures here are only small stand-ins: the first one starts
// the show, and a list that grows (an early first picture, then the
// complete list) is passed on; so is the run's deal, once there is one, and
// the notice of each picture shown.
#pragma once

#include <functional>
#include <memory>

#include "MonitorShow.h"
#include "PanZoomShow.h"

namespace vistello {

class TPanZoomMonitorShow : public TMonitorShow {
public:
    TPanZoomMonitorShow(const TSettings& settings, const TMonitorArea& area, std::function<int(int)> random);
    ~TPanZoomMonitorShow() override;

    // The background colour until the show's first frame; then the show's
    // frames cover the window.
    void Paint(HDC dc, const RECT& area) override;
    // The keys steer the show's drawing thread.
    void ShowNext() override;
    void ShowPrevious() override;

protected:
    void StartShow() override;
    void SwitchPicture() override {}
    bool OnOwnTimer(UINT_PTR id) override;
    bool StopDrawing() override;
    void PauseDrawing(bool paused) override;

private:
    UINT_PTR ListTimer() const { return OwnTimer(0); }

    TSettings settings_;
    std::function<int(int)> random_;
    std::unique_ptr<TPanZoomShow> show_;
    void HandDeal();

    std::size_t listSize_ = 0;
    bool dealHanded_ = false;
};

}  // namespace vistello

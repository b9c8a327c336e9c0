// The five display styles (SaverShow) drawn with GDI into a retained back
// buffer (GdiSaverCanvas): Bouncing and Parading step on a 50 ms move timer,
// every style switches on the common switch timer.
#pragma once

#include <functional>
#include <memory>

#include "GdiSaverCanvas.h"
#include "MonitorShow.h"
#include "SaverShow.h"

namespace vistello {

class TGdiMonitorShow : public TMonitorShow, private PictureSource, private RandomSource {
public:
    TGdiMonitorShow(const TSettings& settings, const TMonitorArea& area, std::function<int(int)> random);
    ~TGdiMonitorShow() override;

    void Paint(HDC dc, const RECT& area) override;

protected:
    void StartShow() override;
    void SwitchPicture() override;
    bool OnOwnTimer(UINT_PTR id) override;
    bool StopDrawing() override;
    void NextPictureNow() override;
    void PauseDrawing(bool paused) override;

private:
    PictureSize LoadNextPicture() override;
    int Next(int n) override;

    UINT_PTR MoveTimer() const { return OwnTimer(0); }

    std::function<int(int)> random_;
    bool captionAtTop_ = false;
    std::unique_ptr<GdiSaverCanvas> canvas_;
    std::unique_ptr<SaverShow> show_;
};

}  // namespace vistello

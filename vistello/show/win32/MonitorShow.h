// One monitor's slideshow, whatever draws it: the primary monitor's in the
// saver form and one on every cover of "Show pictures on every monitor".
// Each has its pictures (TShowPictures: the list or its share, prepared on a
// worker of its own), its window and area, its DPI and its timers. Its timers
// and the worker's notices arrive at the form, which hands them here.
//
// A kind of show implements the drawing: StartShow when the first picture is
// ready, SwitchPicture when a switch is due with the next picture ready,
// OnOwnTimer for the timers it arms itself (motion, frames), Paint and
// StopDrawing. The switch timer and the start are common to every kind.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ShowPictures.h"
#include "unitSettings.h"

namespace vistello {

// Where a show runs.
struct TMonitorArea {
    HWND Window = nullptr;   // the window the show draws in: the form, or a cover
    HWND Notices = nullptr;  // the form: it gets the show's timers and the worker's notices
    int Width = 0;           // the window's client area, device pixels
    int Height = 0;
    int Dpi = 96;  // the monitor's
    // Posted to Notices when the worker has a picture (or the list) ready.
    UINT ReadyMessage = 0;
    WPARAM ReadyParam = 0;
    // The show's timer ids on Notices: FirstTimer to FirstTimer + kTimersPerShow - 1.
    UINT_PTR FirstTimer = 0;
};

class TMonitorShow {
public:
    static constexpr UINT_PTR kTimersPerShow = 4;

    // Kills the show's timers; the worker ends with its pictures.
    virtual ~TMonitorShow();
    TMonitorShow(const TMonitorShow&) = delete;
    TMonitorShow& operator=(const TMonitorShow&) = delete;

    TShowPictures& Pictures() { return *pictures_; }
    bool Started() const { return started_; }

    // The worker's ready notice. Before the start: the first picture, when
    // it is ready, starts the show. After: a switch owed runs now.
    void OnPictureReady();
    // Starts the show at once on the picture ready (the caller knows one is).
    void Start();
    // Whether the switch timer runs: only for a list of several pictures.
    void SetSwitching(bool on);
    // A timer of the Notices window: true when it was this show's.
    bool OnTimer(UINT_PTR id);
    // "Keys control the show", forwarded by the form: the next picture now,
    // the one before (each as soon as its worker has it ready), and a pause
    // in which the show stands still (switches and motion stop, a small mark
    // shows in a corner) until the next TogglePause. Nothing before the
    // show has started.
    virtual void ShowNext();
    virtual void ShowPrevious();
    void TogglePause();
    bool Paused() const { return paused_; }

    // Paints the show into a paint begun on its window.
    virtual void Paint(HDC dc, const RECT& area) = 0;
    // Ends the timers, the drawing and the worker: false when the worker is
    // stuck in a decode (or a drawing thread in a frame) and was left
    // behind. Idempotent.
    bool Stop();

protected:
    // switchIntervalMs: DisplayTime in milliseconds (none: no switch timer).
    TMonitorShow(const TMonitorArea& area, std::optional<std::uint32_t> switchIntervalMs,
                 std::unique_ptr<TShowPictures> pictures);

    // Pictures sized by `sizing`, read by the system's imaging component on
    // the worker, whose notices go to the area's Notices window.
    static std::unique_ptr<TShowPictures> MakePictures(const TSettings& settings, const TMonitorArea& area,
                                                       TPictureSizing sizing);

    // The first picture is ready: put it up, arm the kind's own timers.
    virtual void StartShow() = 0;
    // A switch is due and its picture is ready (Pictures().LoadNext()).
    virtual void SwitchPicture() = 0;
    // One of the kind's own timers (FirstTimer + 1 and on): true when it was.
    virtual bool OnOwnTimer(UINT_PTR id) = 0;
    // False when a drawing thread could not be ended.
    virtual bool StopDrawing() = 0;
    // The next picture now (a key), its picture ready: by default a switch.
    virtual void NextPictureNow() { SwitchPicture(); }
    // The kind stops or resumes its own motion and shows or hides the pause
    // mark.
    virtual void PauseDrawing(bool paused) { (void)paused; }

    const TMonitorArea& Area() const { return area_; }
    // The kind's own timer ids: OwnTimer(0) to OwnTimer(kTimersPerShow - 2).
    UINT_PTR OwnTimer(UINT_PTR n) const { return area_.FirstTimer + 1 + n; }

private:
    UINT_PTR SwitchTimer() const { return area_.FirstTimer; }
    void ArmSwitchTimer();
    void RunSwitch();

    TMonitorArea area_;
    std::optional<std::uint32_t> switchIntervalMs_;
    std::unique_ptr<TShowPictures> pictures_;
    bool switching_ = true;
    bool started_ = false;
    bool stopped_ = false;
    bool paused_ = false;
    bool keyOwed_ = false;  // the switch owed was asked for by a key
};

// The show the settings choose for a monitor. random(n): 0 <= r < n, the
// process's one generator. The show's pictures are sized for the area's DPI;
// its list is given afterwards (Pictures().Begin, or the primary monitor's
// gathering).
std::unique_ptr<TMonitorShow> MakeMonitorShow(const TSettings& settings, const TMonitorArea& area,
                                              std::function<int(int)> random);

}  // namespace vistello

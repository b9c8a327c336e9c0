// TfrmSaver: the full-screen window of saver mode. It prepares the system and
// the show when created, forwards timer ticks to the display styles, turns
// input into close requests and gives the system back what it took when it
// is destroyed, whichever way the saver ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>

#include "CoverWindows.h"
#include "MonitorShows.h"
#include "NextPicturePreparer.h"
#include "PictureLoading.h"
#include "PreparedSwitch.h"
#include "GdiSaverCanvas.h"
#include "SaverInput.h"
#include "SaverShow.h"
#include "unitSettings.h"

namespace vistello {

class TfrmSaver : private PictureSource, private RandomSource {
public:
    TfrmSaver(HINSTANCE instance, HWND application);
    ~TfrmSaver() override;
    TfrmSaver(const TfrmSaver&) = delete;
    TfrmSaver& operator=(const TfrmSaver&) = delete;

    // Creates the window and runs the start-up, which only starts gathering
    // the pictures: the window shows the background colour at once. False
    // when the window could not be made.
    bool Create();
    // Shows the form and runs the message loop until it closes.
    void Run();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void FormCreate();
    void FormDestroy();
    bool FormCloseQuery();
    // Any key, button or mouse burst: asks the form to close.
    void Close();
    // Covers over the other monitors, painted at once, before any slow work.
    void ShowCovers();
    // "Show pictures on every monitor": deals the list to the monitors and
    // starts the covers' shows; the primary keeps the first share.
    void DealToEveryMonitor(TPictureList& list, const std::string& primaryShows = {});

    void tmrSwitchPictureTimer();
    void tmrMovePictureTimer();
    void tmrMouseMovesTimer();
    // Has the worker gather the list (and prepare the first picture).
    void StartGathering();
    // The worker has the list or the next picture ready.
    void WorkerReady();
    // The list is gathered: ends the saver without pictures, else has the
    // first picture prepared.
    void ListGathered(TPictureList list);
    // The complete list after a show that began with an early first picture.
    void ListCompleted(TPictureList list);
    // The first picture is ready: the show starts.
    void StartShow();
    void PictureReady();
    // The pictures' sizing in the device pixels of the primary monitor.
    TPictureSizing Sizing() const;

    PictureSize LoadNextPicture() override;
    int Next(int n) override;

    HINSTANCE instance_;
    HWND application_;
    HWND window_ = nullptr;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    // The primary monitor's scale: the sizes the user sets are logical pixels.
    TShowScale scale_;

    TSettings settings_;
    std::mt19937 generator_;
    std::unique_ptr<GdiSaverCanvas> canvas_;
    // Stands in for the window thread's loader: every picture is read by the worker.
    std::unique_ptr<TPictureLoader> loader_;
    std::unique_ptr<TPictureShow> pictures_;
    // The next picture, prepared on a worker while the current one shows.
    std::unique_ptr<TNextPicturePreparer> preparer_;
    std::unique_ptr<TPreparedSwitch> switcher_;
    std::unique_ptr<SaverShow> show_;
    MouseMoveCounter mouseMoves_;
    // The monitors besides the primary one, in the background colour.
    std::unique_ptr<covers::CoverWindows> covers_;
    std::unique_ptr<TMonitorShows> monitorShows_;

    bool switchTimerEnabled_ = true;
    // False while the show runs on an early first picture alone.
    bool listComplete_ = true;
    std::string earlyPath_;  // the early first picture, while the list is incomplete
    std::optional<std::uint32_t> switchInterval_;
    bool terminated_ = false;
    bool destroyed_ = false;
    bool inCloseQuery_ = false;
};

}  // namespace vistello

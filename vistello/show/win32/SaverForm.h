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
#include "MonitorShow.h"
#include "MonitorShows.h"
#include "SaverInput.h"
#include "ShowScale.h"
#include "unitSettings.h"

namespace vistello {

class TfrmSaver {
public:
    TfrmSaver(HINSTANCE instance, HWND application);
    ~TfrmSaver();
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
    // random(n) of the process's one generator.
    int Next(int n);

    HINSTANCE instance_;
    HWND application_;
    HWND window_ = nullptr;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    // The primary monitor's scale: the sizes the user sets are logical pixels.
    TShowScale scale_;

    TSettings settings_;
    std::mt19937 generator_;
    // The primary monitor's show; its worker gathers the list first.
    std::unique_ptr<TMonitorShow> primary_;
    MouseMoveCounter mouseMoves_;
    // The monitors besides the primary one, in the background colour.
    std::unique_ptr<covers::CoverWindows> covers_;
    std::unique_ptr<TMonitorShows> monitorShows_;

    // The primary show has a list: the complete one or an early first picture.
    bool listBegun_ = false;
    std::string earlyPath_;  // the early first picture, while the list is incomplete
    bool terminated_ = false;
    bool destroyed_ = false;
    bool inCloseQuery_ = false;
};

}  // namespace vistello

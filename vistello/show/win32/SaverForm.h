// TfrmSaver: the full-screen window of saver mode. It prepares the system
// when created, runs the start-up (TShowStartup) that brings the monitors'
// shows on, hands their timers and notices to them, turns input into close
// requests and gives the system back what it took when it is destroyed,
// whichever way the saver ends.
#pragma once

#include <windows.h>

#include <memory>
#include <random>

#include "CoverWindows.h"
#include "MonitorShow.h"
#include "MonitorShows.h"
#include "SaverInput.h"
#include "ShowScale.h"
#include "ShowStartup.h"
#include "ShowDeck.h"
#include "ShowKeys.h"
#include "unitSettings.h"

namespace vistello {

class TfrmSaver : private TStartupShell {
public:
    TfrmSaver(HINSTANCE instance, HWND application);
    ~TfrmSaver() override;
    TfrmSaver(const TfrmSaver&) = delete;
    TfrmSaver& operator=(const TfrmSaver&) = delete;

    // Creates the window and prepares the start-up, which only starts
    // gathering the pictures once the window is up: it shows the background
    // colour at once. False when the window could not be made.
    bool Create();
    // Shows the form and runs the message loop until it closes.
    void Run();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Keys, buttons and mouse moves: what the user does to the show. True
    // when the message was one of them (result: what to answer).
    bool HandleInput(UINT message, WPARAM wParam, LRESULT& result);
    // "Keys control the show": the key's command for the monitor under the mouse.
    void SteerShow(TShowCommand command);
    // Each show tells of the pictures it shows (Wine's debug channel, the
    // deck); with a deck, it deals from it.
    void PreparePictures(std::size_t monitor, TShowPictures& pictures);
    // The shapes of the monitors that show pictures, the primary first.
    std::vector<TShape> MonitorShapes();
    // The run's deck, once the list is gathered: its keeper starts.
    void StartDeck();

    void FormCreate();
    void FormDestroy();
    // Covers over the other monitors, painted at once, before any slow work.
    void ShowCovers();
    // The primary show's worker told of the list or a picture.
    void PrimaryWorkerReady();
    // random(n) of the process's one generator.
    int Next(int n);

    // TStartupShell
    void GatherList() override;
    void EndWithoutPictures() override;
    void StartWithReady() override;
    void Begin(TPictureList share, bool switching) override;
    void ContinueWith(TPictureList share, bool switching) override;
    void StartShow() override;
    void PictureReady() override;
    std::size_t CoverCount() override;
    void StartCoverShows(std::vector<TPictureList> shares) override;
    void EndCoverShows() override;
    void LayoutCovers() override;
    bool CloseQuery() override;
    void Close() override;

    HINSTANCE instance_;
    HWND application_;
    HWND window_ = nullptr;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    // The primary monitor's scale: the sizes the user sets are logical pixels.
    TShowScale scale_;

    TSettings settings_;
    std::mt19937 generator_;
    TShowStartup startup_{*this};
    // The primary monitor's show; its worker gathers the list first.
    std::unique_ptr<TMonitorShow> primary_;
    MouseMoveCounter mouseMoves_;
    // The monitors besides the primary one, in the background colour.
    std::unique_ptr<covers::CoverWindows> covers_;
    std::unique_ptr<TMonitorShows> monitorShows_;
    // Never Repeat with Random order: the run's deck, made by the worker
    // that gathers the list (into the slot) and shared by every show.
    std::shared_ptr<std::unique_ptr<TShowDeck>> deckSlot_ = std::make_shared<std::unique_ptr<TShowDeck>>();
    std::unique_ptr<TShowDeck> deck_;

    bool terminated_ = false;
    bool destroyed_ = false;
};

}  // namespace vistello

// CPuzzleApp: the puzzle saver's one application object. Start-up reads the
// speed, loads the puzzle carried by the executable and runs one mode: the
// preview child, the full-screen saver or the configuration dialog. It owns
// what the modes share and hands each module what it needs; no module reaches
// back into it.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "CoverWindows.h"
#include "Profile.h"
#include "Puzzle.h"
#include "ShowWindows.h"
#include "Surface.h"
#include "win32/Handles.h"

namespace puzzle {

class Win32Show;

class CPuzzleApp final : public ShowWindowOwner {
public:
    CPuzzleApp();
    ~CPuzzleApp() override;

    // Start-up. Returns true when the message loop is to run; otherwise
    // exitCode holds the process's exit status.
    bool InitInstance(int argc, const char* const* argv, int& exitCode);
    int Run();

private:
    void RunConfigDialog();
    // Bitmap resource 229, kept for the cover windows, and its pixels for the show.
    void LoadTile();
    void PaintTile(HDC dc, const RECT& client) const;

    // ShowWindowOwner
    void ShowWindowCreated(HWND window) override;
    void ShowTimer(unsigned timerId) override;
    void PaintBackground(HDC dc, const RECT& client) override { PaintTile(dc, client); }
    void EndSaver() override;
    void SaverDestroying() override;
    void DisplayChanged(HWND window) override;
    const StartGrace* Grace() override;

    int m_nSpeed = 8;
    bool m_bPreview = false;
    CSaverWnd* m_pSaverWnd = nullptr;
    CPuzzleWnd* m_pShowWnd = nullptr;
    std::string m_strWndClass;
    savers::GdiObject<HBITMAP> m_bmTile;  // freed after the covers that paint with it
    OwnedSurface m_tile;                  // m_bmTile's pixels, 24-bit top-down
    CPuzzle m_puzzle;

    HINSTANCE m_hInstance = nullptr;
    HWND m_hMainWnd = nullptr;  // preview or full-screen window, or the dialog while it runs
    // Full screen: the monitors besides the primary one, painted with the tile.
    std::unique_ptr<covers::CoverWindows> m_covers;
    std::unique_ptr<Profile> m_profile;
    std::unique_ptr<Win32Show> m_show;
};

}  // namespace puzzle

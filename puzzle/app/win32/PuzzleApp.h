// CPuzzleApp: the puzzle saver's one application object. Start-up reads the
// speed, loads the puzzle carried by the executable and runs one mode: the
// preview child, the full-screen saver or the configuration dialog.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "CoverWindows.h"
#include "Profile.h"
#include "Puzzle.h"

namespace puzzle {

class CPuzzleWnd;
class CSaverWnd;
class Win32Show;

class CPuzzleApp {
public:
    CPuzzleApp();
    ~CPuzzleApp();

    int m_nSpeed = 8;
    bool m_bPreview = false;
    CSaverWnd* m_pSaverWnd = nullptr;
    CPuzzleWnd* m_pShowWnd = nullptr;
    std::string m_strWndClass;
    HBITMAP m_bmTile = nullptr;
    CPuzzle m_puzzle;

    HINSTANCE m_hInstance = nullptr;
    HWND m_hMainWnd = nullptr;  // preview or full-screen window, or the dialog while it runs
    // Full screen: the monitors besides the primary one, painted with the tile.
    std::unique_ptr<covers::CoverWindows> m_covers;

    // Start-up. Returns true when the message loop is to run; otherwise
    // exitCode holds the process's exit status.
    bool InitInstance(int argc, const char* const* argv, int& exitCode);
    void RunConfigDialog();
    int Run();

    // Window timer 1 and the end of the saver as asked for by window handlers.
    void RunShowCycle(unsigned timerId);
    void EndSaver();

    Profile& GetProfile() { return *m_profile; }
    Win32Show& Show() { return *m_show; }

private:
    std::unique_ptr<Profile> m_profile;
    std::unique_ptr<Win32Show> m_show;
};

extern CPuzzleApp theApp;

}  // namespace puzzle

#include "PuzzleApp.h"

#include <commctrl.h>

#include <cstdlib>

#include "ConfigDlg.h"
#include "PuzzleLoader.h"
#include "ShowWindows.h"
#include "StartupLogic.h"
#include "Win32Show.h"

namespace puzzle {

CPuzzleApp theApp;

CPuzzleApp::CPuzzleApp() = default;
CPuzzleApp::~CPuzzleApp() = default;

namespace {

std::string ModulePath() {
    char path[MAX_PATH * 4] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n < sizeof path ? n : 0);
}

// A cover window's face: the background tile, repeated.
void PaintTile(HDC dc, const RECT& client) {
    if (theApp.m_bmTile == nullptr) return;
    HBRUSH brush = CreatePatternBrush(theApp.m_bmTile);
    if (brush == nullptr) return;
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

}  // namespace

bool CPuzzleApp::InitInstance(int argc, const char* const* argv, int& exitCode) {
    exitCode = 1;
    m_hInstance = GetModuleHandleA(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);

    const std::string module = ModulePath();
    m_profile = std::make_unique<Profile>(kRegistryKey, AppNameFromModulePath(module));
    m_nSpeed = m_profile->GetInt(kSpeedSection, kSpeedEntry, kDefaultSpeed);

    // The record is needed in every mode, the dialog's included.
    try {
        LoadPuzzleFromExecutable(module, m_puzzle);
    } catch (const std::exception&) {
        return false;
    }

    const StartMode mode = SelectStartMode(argc, argv);
    if (mode == StartMode::Preview) {
        m_bPreview = true;
        HWND parent =
            reinterpret_cast<HWND>(static_cast<std::intptr_t>(ParseWindowHandle(argc > 2 ? argv[2] : nullptr)));
        RECT rc{};
        if (parent == nullptr || !IsWindow(parent) || !GetClientRect(parent, &rc)) return false;
        m_show = std::make_unique<Win32Show>(*this, true);
        auto* wnd = new CPuzzleWnd;
        if (!wnd->Create(0, WS_CHILD | WS_VISIBLE, rc, parent, 0)) return false;
        m_hMainWnd = wnd->Handle();
        return true;
    }
    m_bPreview = false;
    if (mode == StartMode::FullScreen) {
        m_show = std::make_unique<Win32Show>(*this, false);
        auto* wnd = new CSaverWnd;
        if (!wnd->CreateFullScreen()) return false;
        m_pSaverWnd = wnd;
        m_hMainWnd = wnd->Handle();
        m_covers = std::make_unique<covers::CoverWindows>(m_hInstance, &PaintTile);
        m_covers->Layout(m_hMainWnd);
        return true;
    }
    RunConfigDialog();
    exitCode = 0;
    return false;
}

void CPuzzleApp::RunConfigDialog() {
    CConfigDlg dlg;
    dlg.m_nSpeedValue = m_nSpeed;
    if (dlg.DoModal(m_hInstance) == IDOK) {
        m_nSpeed = dlg.m_nSpeedValue;
        m_profile->WriteInt(kSpeedSection, kSpeedEntry, m_nSpeed);
    }
    m_hMainWnd = m_pSaverWnd ? m_pSaverWnd->Handle() : nullptr;
}

int CPuzzleApp::Run() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void CPuzzleApp::RunShowCycle(unsigned timerId) {
    if (m_show) m_show->RunShowCycle(timerId);
}

void CPuzzleApp::EndSaver() {
    // During a cycle the request waits for the cycle's next poll, which
    // unwinds it; otherwise the saver ends here.
    if (m_show && !m_show->Requests().Request()) return;
    if (m_hMainWnd != nullptr) DestroyWindow(m_hMainWnd);
}

}  // namespace puzzle

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int exitCode = 0;
    if (!puzzle::theApp.InitInstance(__argc, __argv, exitCode)) return exitCode;
    return puzzle::theApp.Run();
}

#include "PuzzleApp.h"

#include <commctrl.h>

#include <cstdlib>

#include "ConfigDlg.h"
#include "OwnFile.h"
#include "PuzzleLoader.h"
#include "ShowWindows.h"
#include "StartupLogic.h"
#include "Win32Show.h"
#include "resource.h"

namespace puzzle {

namespace {

// The one application object; only WinMain uses it.
CPuzzleApp theApp;

}  // namespace

CPuzzleApp::CPuzzleApp() = default;
CPuzzleApp::~CPuzzleApp() = default;

namespace {

// The program's name in the ANSI code page: its stem names the speed setting.
std::string ModulePath() {
    char path[MAX_PATH * 4] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n < sizeof path ? n : 0);
}

}  // namespace

// A cover window's face: the background tile, repeated.
void CPuzzleApp::PaintTile(HDC dc, const RECT& client) const {
    if (!m_bmTile) return;
    const savers::GdiObject<HBRUSH> brush(CreatePatternBrush(m_bmTile.Get()));
    if (brush) FillRect(dc, &client, brush.Get());
}

// Bitmap resource 229 as 24-bit top-down pixels; the bitmap itself is kept
// in m_bmTile for the cover windows. Loaded once.
void CPuzzleApp::LoadTile() {
    if (!m_bmTile) {
        m_bmTile.Reset(static_cast<HBITMAP>(
            LoadImageA(m_hInstance, MAKEINTRESOURCEA(IDB_TILE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    }
    if (!m_bmTile || m_tile.View().Width() > 0) return;
    BITMAP bm{};
    GetObjectA(m_bmTile.Get(), sizeof bm, &bm);
    if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    m_tile.Resize(bm.bmWidth, bm.bmHeight);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;  // top-down, like the surface
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    GetDIBits(savers::WindowDc().Get(), m_bmTile.Get(), 0, static_cast<UINT>(bm.bmHeight), m_tile.View().Row(0), &bi,
              DIB_RGB_COLORS);
}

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
        LoadPuzzleFromSaverFile(ReadFileWide(OwnModulePath()), m_puzzle);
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
        LoadTile();
        m_show = std::make_unique<Win32Show>(m_puzzle, m_tile.View(), m_nSpeed, true);
        auto* wnd = new CPuzzleWnd(m_hInstance, *this);
        // The parent belongs to another process: a child that told it of its
        // creation and end would wait for that process to answer.
        if (!wnd->Create(WS_EX_NOPARENTNOTIFY, WS_CHILD | WS_VISIBLE, rc, parent, 0)) return false;
        m_pShowWnd = wnd;
        m_strWndClass = wnd->ClassName();
        m_hMainWnd = wnd->Handle();
        return true;
    }
    m_bPreview = false;
    if (mode == StartMode::FullScreen) {
        LoadTile();
        m_show = std::make_unique<Win32Show>(m_puzzle, m_tile.View(), m_nSpeed, false);
        m_show->Grace().Start(GetTickCount());
        auto* wnd = new CSaverWnd(m_hInstance, *this);
        if (!wnd->CreateFullScreen()) return false;
        m_pSaverWnd = wnd;
        m_pShowWnd = wnd;
        m_strWndClass = wnd->ClassName();
        m_hMainWnd = wnd->Handle();
        m_covers = std::make_unique<covers::CoverWindows>(
            m_hInstance, [this](HDC dc, const RECT& client) { PaintTile(dc, client); });
        m_covers->Layout(m_hMainWnd);
        m_show->SetCovers(m_covers.get());
        return true;
    }
    RunConfigDialog();
    exitCode = 0;
    return false;
}

void CPuzzleApp::RunConfigDialog() {
    CConfigDlg dlg;
    dlg.m_nSpeedValue = m_nSpeed;
    // The dialog is the main window while it runs.
    if (dlg.DoModal(m_hInstance, [this](HWND dialog) { m_hMainWnd = dialog; }) == IDOK) {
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

void CPuzzleApp::ShowWindowCreated(HWND window) {
    // Before the window is back from CreateWindowEx: the show needs it from
    // the first timer on.
    if (m_show) m_show->AttachWindow(window);
}

void CPuzzleApp::ShowTimer(unsigned timerId) {
    if (m_show) m_show->RunShowCycle(timerId);
}

void CPuzzleApp::SaverDestroying() {
    // The cover windows go with the saver window.
    if (m_show) m_show->SetCovers(nullptr);
    m_covers.reset();
}

void CPuzzleApp::DisplayChanged(HWND window) {
    if (m_covers) m_covers->Layout(window);
}

const StartGrace* CPuzzleApp::Grace() { return m_show ? &m_show->Grace() : nullptr; }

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

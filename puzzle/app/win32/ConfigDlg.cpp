#include "ConfigDlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <utility>

#include "StartupLogic.h"
#include "resource.h"
#include "win32/Folders.h"

namespace puzzle {

INT_PTR CConfigDlg::DoModal(HINSTANCE instance, std::function<void(HWND)> opened) {
    m_opened = std::move(opened);
    return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_CONFIG), nullptr, &CConfigDlg::StaticProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CConfigDlg::StaticProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CConfigDlg*>(GetWindowLongPtrA(dlg, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CConfigDlg*>(lParam);
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        self->m_hWnd = dlg;
        if (self->m_opened) self->m_opened(dlg);
        return self->OnInitDialog();
    }
    if (self == nullptr || message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK: self->OnOK(); return TRUE;
        case IDCANCEL:  // the button, Escape and the close box
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case IDC_HOME_PAGE:
            if (HIWORD(wParam) == BN_CLICKED) OpenHomePage();
            return TRUE;
        default: return FALSE;
    }
}

namespace {

// Without an owner the dialog would open at the top left corner of the screen.
void CentreOnItsMonitor(HWND dlg) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    RECT rc{};
    if (!GetWindowRect(dlg, &rc) || !GetMonitorInfoA(MonitorFromWindow(dlg, MONITOR_DEFAULTTONEAREST), &info)) return;
    const RECT& work = info.rcWork;
    const Rect to =
        CentredInArea(Rect{work.left, work.top, work.right, work.bottom}, rc.right - rc.left, rc.bottom - rc.top);
    SetWindowPos(dlg, nullptr, to.left, to.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

BOOL CConfigDlg::OnInitDialog() {
    CentreOnItsMonitor(m_hWnd);
    m_slider = GetDlgItem(m_hWnd, IDC_SPEED_SLIDER);
    SendMessageA(m_slider, TBM_SETRANGE, FALSE, MAKELPARAM(kSliderMin, kSliderMax));
    SendMessageA(m_slider, TBM_SETPOS, TRUE, SliderPositionForSpeed(m_nSpeedValue));
    return TRUE;  // focus on the first control
}

void CConfigDlg::OnOK() {
    const int position = static_cast<int>(SendMessageA(m_slider, TBM_GETPOS, 0, 0));
    const int rangeMax = static_cast<int>(SendMessageA(m_slider, TBM_GETRANGEMAX, 0, 0));
    m_nSpeedValue = SpeedForSliderPosition(position, rangeMax);
    EndDialog(m_hWnd, IDOK);
}

void CConfigDlg::OpenHomePage() {
    // The home page is the read-me that ships beside the programs: beside
    // this saver when it was made the screen saver or came with them, else
    // where the installer put them. Without one nothing is started.
    const std::string address = savers::ReadmePage();
    if (address.empty()) return;
    // A page file lets the system name the program that opens web pages. An
    // existing file of that name is used as it is and left in place.
    const char* name = "aaa.htm";
    bool created = false;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) {
        f = std::fopen(name, "wb");
        if (f == nullptr) return;
        created = true;
    }
    std::fclose(f);
    char program[MAX_PATH] = {};
    const auto found = reinterpret_cast<INT_PTR>(FindExecutableA(name, nullptr, program));
    if (found > 32) ShellExecuteA(nullptr, "open", program, address.c_str(), nullptr, SW_SHOWDEFAULT);
    if (created) DeleteFileA(name);
}

}  // namespace puzzle

// CConfigDlg: the configuration dialog (template 133) with the speed slider
// and the home-page button.
#pragma once
#include <windows.h>

#include <functional>

namespace puzzle {

class CConfigDlg {
public:
    int m_nSpeedValue = 8;

    // Runs the dialog modally without an owner; IDOK or IDCANCEL. opened
    // learns the dialog's window as soon as it exists.
    INT_PTR DoModal(HINSTANCE instance, std::function<void(HWND)> opened = {});

    // Opens the home page, the read-me that ships beside the programs, in
    // the program registered for web pages; silent on failure.
    static void OpenHomePage();

private:
    static INT_PTR CALLBACK StaticProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    void OnOK();

    HWND m_hWnd = nullptr;
    HWND m_slider = nullptr;
    std::function<void(HWND)> m_opened;
};

}  // namespace puzzle

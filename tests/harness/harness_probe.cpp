// harness_probe: a small window for checking the end-to-end harness itself.
// It paints its client area pure red, stores DWORD 42 under
// HKCU\Software\SaverHarness "Probe", and exits with status 7 on a key,
// 8 on a left click, 9 on a right click.
#include <windows.h>

#include "win32/Handles.h"

namespace {

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT rc;
            GetClientRect(hwnd, &rc);
            FillRect(dc, &rc, savers::GdiObject<HBRUSH>(CreateSolidBrush(RGB(255, 0, 0))).Get());
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_KEYDOWN: PostQuitMessage(7); return 0;
        case WM_LBUTTONDOWN: PostQuitMessage(8); return 0;
        case WM_RBUTTONDOWN: PostQuitMessage(9); return 0;
        default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    savers::RegKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\SaverHarness", 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                        nullptr) == ERROR_SUCCESS) {
        DWORD value = 42;
        RegSetValueExA(key.Get(), "Probe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = "SaverHarnessProbe";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, "SaverHarnessProbe", "Harness probe", WS_POPUP | WS_VISIBLE, 100, 100,
                                200, 150, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    SetForegroundWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The options dialog, preview and password-change modes.
#include "Modes.h"

#include <commctrl.h>
#include <objbase.h>

#include <cstdint>

#include "MiscUtils.h"
#include "PasswordChange.h"
#include "PreviewAnimation.h"
#include "formSettings.h"

namespace vistello {

namespace {

// The application's hidden window (same thread, class "VistelloApplication"):
// owning the dialog by it keeps the dialog off the task bar, like every other
// window of the program.
HWND ApplicationWindow() {
    // Stays null when the thread has no window of that class; returning FALSE from the callback
    // ends the search at the first match.
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            char name[64] = {};
            GetClassNameA(hwnd, name, sizeof name);
            if (lstrcmpA(name, "VistelloApplication") != 0) return TRUE;
            *reinterpret_cast<HWND*>(lParam) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Empties the queue without waiting. Quit messages are dropped, so the preview ends through the
// state of its parent window instead.
void ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// How long the preview waits for its window to appear.
constexpr DWORD kVisibleWaitMs = 10000;

// Connects the password logic to the real system calls. Library handles and exports travel as void
// pointers and the parent window as an integer, and each is cast back here.
class Win32PasswordSystem : public TPasswordSystem {
public:
    bool GetVersionPlatform(std::uint32_t& platformId) override {
        OSVERSIONINFOA info{};
        // The size must be set before the call, as GetVersionExA uses it to tell which structure
        // it was given.
        info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
        platformId = info.dwPlatformId;
        return ok != FALSE;
    }
    std::string SystemDir() override { return GetSystemDir(); }
    void* LoadLibrary(const std::string& path) override { return LoadLibraryA(path.c_str()); }
    void* GetProcAddress(void* library, const char* name) override {
        return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
    }
    void FreeLibrary(void* library) override { ::FreeLibrary(static_cast<HMODULE>(library)); }
    void CallChangePassword(void* export_, const char* provider, std::uintptr_t parent) override {
        using PwdChangePasswordA = DWORD(WINAPI*)(LPCSTR, HWND, UINT, UINT);
        // The export has to match this signature and calling convention exactly, since the cast
        // switches off type checking.
        auto change = reinterpret_cast<PwdChangePasswordA>(export_);
        change(provider, reinterpret_cast<HWND>(parent), 0, 0);
    }
};

}  // namespace

void RunSettingsDialog() {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    {
        // The inner block destroys the form before COM is shut down.
        TfrmSettings form(ApplicationWindow());
        form.ShowModal();
    }
    // S_FALSE, meaning COM was already initialised on this thread, also counts as success and
    // needs its matching call; a failed initialisation must not be balanced.
    if (SUCCEEDED(com)) CoUninitialize();
}

// Waits for the parent to become visible, then draws a moving icon straight into it until it is
// hidden or destroyed.
void RunPreview(HWND parent) {
    // The display settings show the window soon after starting us; a window
    // that never appears, or goes away, ends the preview.
    const DWORD start = GetTickCount();
    while (!IsWindowVisible(parent)) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (!IsWindow(parent) || GetTickCount() - start > kVisibleWaitMs) return;
        ProcessPendingMessages();
        // Sleeps at most 10 ms, but wakes early when a message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }

    RECT rect{};
    // These are screen coordinates, so only their differences are used.
    GetWindowRect(parent, &rect);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    HDC windowDC = GetDC(parent);
    if (!windowDC) return;
    // backDC keeps a plain white background and frameDC is where each picture is put together.
    HDC backDC = CreateCompatibleDC(windowDC);
    HDC frameDC = CreateCompatibleDC(windowDC);
    // The bitmaps are made from the window's DC because a new memory DC holds a monochrome bitmap
    // and would yield monochrome ones.
    HBITMAP back = CreateCompatibleBitmap(windowDC, w + 1, h + 1);
    HBITMAP frame = CreateCompatibleBitmap(windowDC, w + 1, h + 1);
    HGDIOBJ oldBack = SelectObject(backDC, back);
    HGDIOBJ oldFrame = SelectObject(frameDC, frame);
    const RECT area{0, 0, w, h};
    FillRect(backDC, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, kPreviewIconSize, kPreviewIconSize, 0));

    TPreviewIcon position(w, h);
    while (IsWindowVisible(parent)) {
        // Copying the whole background first wipes the icon from its previous position.
        BitBlt(frameDC, 0, 0, w, h, backDC, 0, 0, SRCCOPY);
        if (icon)
            DrawIconEx(frameDC, position.X(), position.Y(), icon, kPreviewIconSize, kPreviewIconSize, 0, nullptr,
                       DI_NORMAL);
        // The window receives only finished frames, so the erasing is not seen as flicker.
        BitBlt(windowDC, 0, 0, w, h, frameDC, 0, 0, SRCCOPY);
        Sleep(10);
        ProcessPendingMessages();
        position.Step();
    }

    // The icon was loaded without LR_SHARED, so it belongs to this function.
    if (icon) DestroyIcon(icon);
    // A bitmap cannot be deleted while selected into a DC, so the original ones go back first.
    SelectObject(backDC, oldBack);
    SelectObject(frameDC, oldFrame);
    DeleteObject(back);
    DeleteObject(frame);
    DeleteDC(backDC);
    DeleteDC(frameDC);
    ReleaseDC(parent, windowDC);
}

void RunPasswordChange(HWND parent) {
    Win32PasswordSystem system;
    // The handle travels as an integer and becomes an HWND again in CallChangePassword.
    ChangeScreenSaverPassword(system, reinterpret_cast<std::uintptr_t>(parent));
}

}  // namespace vistello

// The preview mode: the icon bouncing in the display settings' preview window.
#include "Modes.h"

#include "PreviewAnimation.h"
#include "win32/Handles.h"

namespace vistello {
namespace {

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

}  // namespace

void RunPreview(HWND parent) {
    // The display settings show the window soon after starting us; a window
    // that never appears, or goes away, ends the preview.
    const DWORD start = GetTickCount();
    while (!IsWindowVisible(parent)) {
        if (!IsWindow(parent) || GetTickCount() - start > kVisibleWaitMs) return;
        ProcessPendingMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }

    RECT rect{};
    GetWindowRect(parent, &rect);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const savers::WindowDc windowDC(parent);
    if (!windowDC) return;
    const savers::MemoryDc backDC(CreateCompatibleDC(windowDC.Get()));
    const savers::MemoryDc frameDC(CreateCompatibleDC(windowDC.Get()));
    const savers::GdiObject<HBITMAP> back(CreateCompatibleBitmap(windowDC.Get(), w + 1, h + 1));
    const savers::GdiObject<HBITMAP> frame(CreateCompatibleBitmap(windowDC.Get(), w + 1, h + 1));
    const savers::SelectedObject backSelected(backDC.Get(), back.Get());
    const savers::SelectedObject frameSelected(frameDC.Get(), frame.Get());
    const RECT area{0, 0, w, h};
    FillRect(backDC.Get(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, kPreviewIconSize, kPreviewIconSize, 0));

    TPreviewIcon position(w, h);
    while (IsWindowVisible(parent)) {
        BitBlt(frameDC.Get(), 0, 0, w, h, backDC.Get(), 0, 0, SRCCOPY);
        if (icon)
            DrawIconEx(frameDC.Get(), position.X(), position.Y(), icon, kPreviewIconSize, kPreviewIconSize, 0, nullptr,
                       DI_NORMAL);
        BitBlt(windowDC.Get(), 0, 0, w, h, frameDC.Get(), 0, 0, SRCCOPY);
        Sleep(10);
        ProcessPendingMessages();
        position.Step();
    }

    if (icon) DestroyIcon(icon);
}

}  // namespace vistello

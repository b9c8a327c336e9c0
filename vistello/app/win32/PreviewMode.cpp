// The preview mode: the icon bouncing in the display settings' preview window.
#include "Modes.h"

#include "PreviewAnimation.h"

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
    HDC windowDC = GetDC(parent);
    if (!windowDC) return;
    HDC backDC = CreateCompatibleDC(windowDC);
    HDC frameDC = CreateCompatibleDC(windowDC);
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
        BitBlt(frameDC, 0, 0, w, h, backDC, 0, 0, SRCCOPY);
        if (icon)
            DrawIconEx(frameDC, position.X(), position.Y(), icon, kPreviewIconSize, kPreviewIconSize, 0, nullptr,
                       DI_NORMAL);
        BitBlt(windowDC, 0, 0, w, h, frameDC, 0, 0, SRCCOPY);
        Sleep(10);
        ProcessPendingMessages();
        position.Step();
    }

    if (icon) DestroyIcon(icon);
    SelectObject(backDC, oldBack);
    SelectObject(frameDC, oldFrame);
    DeleteObject(back);
    DeleteObject(frame);
    DeleteDC(backDC);
    DeleteDC(frameDC);
    ReleaseDC(parent, windowDC);
}

}  // namespace vistello

/*
 * Builds and measures the plain Win32 pieces of a form and runs its messages while it is open.
 * Labels are measured with their own font and then go through CreateControl like other controls,
 * so they take their place in the same tab order. The modal loop shares a flag with its caller and
 * looks at it again after each message.
 */
#include "FormHelpers.h"

namespace vistello {

HFONT CreateFormFont(int pixelHeight, bool underline) {
    // A negative height asks for the character height; a positive one would mean the cell height,
    // which includes internal leading.
    return CreateFontA(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       "MS Sans Serif");
}

HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int width,
                   int height, int id, HFONT font, DWORD exStyle) {
    HWND control =
        CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y, width, height,
                        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (control) {
        // Each new control goes below the ones before it: creation order is the
        // order of Tab and of the radio groups.
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return control;
}

HWND CreateLabel(HWND parent, const char* text, int x, int y, int id, HFONT font, DWORD extraStyle) {
    SIZE size{0, 0};
    HDC dc = GetDC(parent);
    // Measuring needs the label's own font in the DC; the previous one goes back before the DC is
    // released.
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(parent, dc);
    return CreateControl(parent, "STATIC", text, SS_LEFT | SS_NOPREFIX | extraStyle, x, y, size.cx + 1, size.cy, id,
                         font);
}

RECT CentredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
    RECT rect{0, 0, clientWidth, clientHeight};
    // The frame grows the rectangle outwards, so left and top can turn negative and the size has
    // to come from differences. With an outer width of 406 on a 1024 pixel screen, left is (1024 -
    // 406) / 2 = 309.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    return RECT{left, top, left + width, top + height};
}

std::string WindowTextOf(HWND window) {
    const int length = GetWindowTextLengthA(window);
    // One extra character leaves room for the terminator, which the resize then cuts off.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void ShowMessage(HWND owner, const std::string& text) { MessageBoxA(owner, text.c_str(), kApplicationTitle, MB_OK); }

void RunModalLoop(HWND window, const bool* closed) {
    MSG msg;
    while (!*closed) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // GetMessage has already removed the quit message, so it is posted again with the same
            // exit code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // GetMessage returns -1 on an error, when msg holds nothing to dispatch.
        if (got < 0) return;
        if (IsWindow(window) && IsDialogMessageA(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace vistello

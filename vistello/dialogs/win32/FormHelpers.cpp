/*
 * Creates and places forms and their controls at the DPI of the monitor they appear on. PlaceForm
 * chooses the DPI before a window exists; SetFormDpi then attaches it to the window, where FormDpi
 * and ScaleToForm find it for each control. CreateControl and CreateLabel convert design positions
 * and pass the result to CreateControlAt, which expects scaled ones. SetFormDpi must therefore run
 * before the first control is created.
 */
#include "FormHelpers.h"

#include "win32/Handles.h"

namespace vistello {

namespace {
constexpr const char kFormDpiProperty[] = "VistelloFormDpi";
}  // namespace

// The negative height asks for the height of the characters without the internal leading. MulDiv
// rounds, so 11 pixels at 144 DPI become 17. The caller owns the font.
HFONT CreateFormFont(int pixelHeight, int dpi, bool underline) {
    return CreateFontA(-MulDiv(pixelHeight, dpi, kFormDesignDpi), 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

// The number itself is stored in place of a handle, so there is nothing to free.
void SetFormDpi(HWND form, int dpi) {
    SetPropA(form, kFormDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

// A window without the property yields 0 and counts as a 96 DPI form.
int FormDpi(HWND form) {
    const int dpi = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(form, kFormDpiProperty)));
    return dpi > 0 ? dpi : kFormDesignDpi;
}

int ScaleToForm(HWND form, int pixels) { return MulDiv(pixels, FormDpi(form), kFormDesignDpi); }

TFormPlacement PlaceForm(HWND owner, int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
    HMONITOR monitor = nullptr;
    // A hidden owner says nothing about where the user is looking, so it is treated like no owner.
    if (owner && IsWindowVisible(owner)) {
        monitor = MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
    } else {
        POINT cursor{0, 0};
        GetCursorPos(&cursor);
        monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        info.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    TFormPlacement placement;
    placement.Dpi = MonitorDpi(monitor);
    // Only the client area is scaled; the frame is added afterwards in the system's own size.
    RECT rect{0, 0, MulDiv(clientWidth, placement.Dpi, kFormDesignDpi),
              MulDiv(clientHeight, placement.Dpi, kFormDesignDpi)};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // This is the whole monitor, taskbar included. A window 240 wide on a monitor 1920 wide starts
    // 840 from its left edge.
    const RECT& area = info.rcMonitor;
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    placement.Window = RECT{left, top, left + width, top + height};
    return placement;
}

// Positions already in form pixels belong in CreateControlAt; here they would be scaled twice.
HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int width,
                   int height, int id, HFONT font, DWORD exStyle) {
    x = ScaleToForm(parent, x);
    y = ScaleToForm(parent, y);
    width = ScaleToForm(parent, width);
    height = ScaleToForm(parent, height);
    return CreateControlAt(parent, className, text, style, x, y, width, height, id, font, exStyle);
}

HWND CreateControlAt(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int width,
                     int height, int id, HFONT font, DWORD exStyle) {
    // For a child window the menu argument carries the control id.
    HWND control =
        CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y, width, height,
                        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (control) {
        // Each new control goes below the ones before it: creation order is the
        // order of Tab and of the radio groups.
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The control uses the font without owning it, so the font has to outlive the control.
        if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return control;
}

HWND CreateLabel(HWND parent, const char* text, int x, int y, int id, HFONT font, DWORD extraStyle) {
    SIZE size{0, 0};
    {
        // The block ends the use of the window's DC before the label is created. `selected` is
        // destroyed before `dc`, as it was declared later.
        const savers::WindowDc dc(parent);
        const savers::SelectedObject selected(dc.Get(), font);
        GetTextExtentPoint32A(dc.Get(), text, lstrlenA(text), &size);
    }
    return CreateControlAt(parent, "STATIC", text, SS_LEFT | SS_NOPREFIX | extraStyle, ScaleToForm(parent, x),
                           ScaleToForm(parent, y), size.cx + 1, size.cy, id, font);
}

std::string WindowTextOf(HWND window) {
    const int length = GetWindowTextLengthA(window);
    // One extra character leaves room for the terminating null; the resize below cuts the text to
    // what was really copied.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void ShowMessage(HWND owner, const std::string& text) { MessageBoxA(owner, text.c_str(), kApplicationTitle, MB_OK); }

void RunModalLoop(HWND window, const bool* closed) {
    MSG msg;
    while (!*closed) {
        // The null window fetches messages for all windows of this thread, not just the form.
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (got < 0) return;
        // A handler may have destroyed the window already, hence the check before each use.
        if (IsWindow(window) && IsDialogMessageA(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace vistello

#include "ShowWindows.h"

#include <cstdio>
#include <cstdlib>

#include "ShowSequence.h"
#include "StartupLogic.h"
#include "resource.h"

namespace puzzle {

MouseReference& WindowMouseReference() {
    static MouseReference ref;
    return ref;
}

namespace {

// Registers the show class for these arguments once and returns its name;
// equal arguments give the same name.
const char* RegisterShowClass(HINSTANCE instance, UINT style, HCURSOR cursor, WNDPROC proc) {
    static char name[64];
    std::snprintf(name, sizeof name, "PuzzleShow:%x:%p", style, static_cast<void*>(cursor));
    WNDCLASSA wc{};
    if (!GetClassInfoA(instance, name, &wc)) {
        wc.style = style;
        wc.lpfnWndProc = proc;
        wc.hInstance = instance;
        wc.hCursor = cursor;
        wc.hbrBackground = nullptr;
        wc.hIcon = nullptr;
        wc.lpszClassName = name;
        if (!RegisterClassA(&wc)) return nullptr;
    }
    return name;
}

}  // namespace

bool CPuzzleWnd::Create(DWORD exStyle, DWORD style, const RECT& rect, HWND parent, UINT, void*) {
    HCURSOR cursor = LoadCursorA(m_instance, MAKEINTRESOURCEA(IDC_FOUR_WAY_ARROW));
    const char* cls = RegisterShowClass(m_instance, CS_HREDRAW | CS_VREDRAW, cursor, &CPuzzleWnd::StaticProc);
    if (cls == nullptr) return false;
    m_className = cls;
    HWND hwnd = CreateWindowExA(exStyle, cls, "", style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent, nullptr, m_instance, this);
    return hwnd != nullptr;
}

LRESULT CALLBACK CPuzzleWnd::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CPuzzleWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr && message == WM_NCCREATE) {
        self = static_cast<CPuzzleWnd*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_hWnd = hwnd;
    }
    if (self == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
    // No exception may leave through the system's frames.
    try {
        return self->WindowProc(message, wParam, lParam);
    } catch (...) {
        // A failed cycle leaves timer 1 unset: the show stands still.
        return 0;
    }
}

LRESULT CPuzzleWnd::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CPuzzleWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            if (Default(message, wParam, lParam) == -1) return -1;
            m_owner.ShowWindowCreated(m_hWnd);
            SetTimer(m_hWnd, kShowTimerId, kShowTimerMs, nullptr);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_hWnd, &ps);
            RECT rc;
            GetClientRect(m_hWnd, &rc);
            m_owner.PaintBackground(dc, rc);  // the painting clip limits it to what needs it
            EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_TIMER: m_owner.ShowTimer(static_cast<unsigned>(wParam)); return 0;
        case WM_DESTROY:
            // The process ends with its show window, also in the middle of a cycle.
            std::exit(0);
        default: return Default(message, wParam, lParam);
    }
}

bool CSaverWnd::CreateFullScreen() {
    WindowMouseReference().Reset();
    const RECT rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Made hidden and shown with its background painted at once, so its first
    // frame on screen is the background, never an unpainted window.
    if (!Create(0, WS_POPUP, rect, nullptr)) return false;
    ::ShowWindow(m_hWnd, SW_SHOW);
    UpdateWindow(m_hWnd);
    return true;
}

LRESULT CSaverWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        m_owner.SaverDestroying();
    } else if (message == WM_DISPLAYCHANGE) {
        m_owner.DisplayChanged(m_hWnd);
    }
    // A mouse move carries the time it was made; activation changes are sent
    // at once, so their time is now.
    const DWORD time = message == WM_MOUSEMOVE ? static_cast<DWORD>(GetMessageTime()) : GetTickCount();
    const QueuedMessage m{message, static_cast<std::uintptr_t>(wParam), static_cast<std::intptr_t>(lParam), time};
    switch (SaverWindowRule(m, WindowMouseReference(), m_owner.Grace())) {
        case SaverReply::Ignore: return 0;
        case SaverReply::ReturnFalse: return FALSE;
        case SaverReply::HideCursor: SetCursor(nullptr); return TRUE;
        case SaverReply::EndSaver:
            m_owner.EndSaver();
            if (message == WM_MOUSEMOVE) return Default(message, wParam, lParam);
            return 0;
        case SaverReply::TakeFocusBack:
            // Asked once the activation change is over, not from inside it.
            PostMessageW(m_hWnd, kTakeFocusBack, 0, 0);
            return Default(message, wParam, lParam);
        case SaverReply::Default: break;
    }
    if (message == kTakeFocusBack) {
        SetForegroundWindow(m_hWnd);
        return 0;
    }
    if (message == WM_MOUSEMOVE || message == WM_SYSCOMMAND || message == WM_ACTIVATE || message == WM_ACTIVATEAPP ||
        message == WM_NCACTIVATE) {
        return Default(message, wParam, lParam);
    }
    return CPuzzleWnd::WindowProc(message, wParam, lParam);
}

}  // namespace puzzle

/*
 * Creates the cover windows and answers their messages. Layout drops the old covers, passes the
 * enumerated monitors through CoverRects and makes one popup per remaining rectangle. Each window
 * carries a pointer to its CoverWindows object, through which WindowProc reaches Handle; that
 * paints the cover or sends input on to the main window. The window list and the list of own
 * painters share their indexes and have to change together.
 */
#include "CoverWindows.h"

#include <windowsx.h>

#include "CoverLayout.h"

namespace covers {
namespace {

constexpr const char kClassName[] = "SaverMonitorCover";

// data carries the address of the caller's vector; returning TRUE keeps the enumeration going to
// the next monitor.
BOOL CALLBACK CollectMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    reinterpret_cast<std::vector<ScreenRect>*>(data)->push_back(
        ScreenRect{rect->left, rect->top, rect->right, rect->bottom});
    return TRUE;
}

std::vector<ScreenRect> Monitors() {
    std::vector<ScreenRect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

ScreenRect WindowRectOf(HWND window) {
    // Zeroed first: if the call fails and leaves it untouched, the empty rectangle contains no
    // real monitor, and each one gets a cover.
    RECT r{};
    GetWindowRect(window, &r);
    return ScreenRect{r.left, r.top, r.right, r.bottom};
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

CoverWindows::CoverWindows(HINSTANCE instance, Painter painter) : m_instance(instance), m_painter(std::move(painter)) {
    WNDCLASSA wc{};
    // The class is registered once per module and stays registered after Destroy, so a later
    // object finds it here and skips the registration.
    if (!GetClassInfoA(instance, kClassName, &wc)) {
        wc.lpfnWndProc = &CoverWindows::WindowProc;
        wc.hInstance = instance;
        wc.hCursor = nullptr;  // no cursor over the covers
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);
    }
}

CoverWindows::~CoverWindows() { Destroy(); }

void CoverWindows::Layout(HWND main) {
    Destroy();
    m_main = main;
    for (const ScreenRect& r : CoverRects(Monitors(), WindowRectOf(main))) {
        // Made without WS_VISIBLE, so it appears only after it has been recorded below. The last
        // argument, this, is what WindowProc picks up in WM_NCCREATE.
        HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, "", WS_POPUP,
                                      r.left, r.top, r.Width(), r.Height(), nullptr, nullptr, m_instance, this);
        // A monitor whose window fails is passed over, so indexes count the windows made, not the
        // monitors.
        if (window == nullptr) continue;
        m_windows.push_back(window);
        // An empty painter keeps both vectors the same length and means the common painter is
        // used.
        m_ownPainters.emplace_back();
        // Painted now rather than when the queue is next idle: a busy start
        // must never leave a mapped cover unpainted (black).
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
    }
}

// Only stores the painter: nothing is invalidated, so it shows at the cover's next WM_PAINT. An
// index out of range is ignored.
void CoverWindows::SetPainter(std::size_t index, Painter painter) {
    if (index >= m_ownPainters.size()) return;
    m_ownPainters[index] = std::move(painter);
}

void CoverWindows::Destroy() {
    // Taken out first: destroying a window may send messages back here.
    std::vector<HWND> windows;
    // From here on IsCover and OwnPainter no longer find the windows being destroyed.
    windows.swap(m_windows);
    m_ownPainters.clear();
    for (HWND window : windows) DestroyWindow(window);
}

// The pointer leads into m_ownPainters, so it holds only until Layout or Destroy empties that
// vector.
const CoverWindows::Painter* CoverWindows::OwnPainter(HWND window) const {
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i] == window && m_ownPainters[i]) return &m_ownPainters[i];
    return nullptr;
}

bool CoverWindows::IsCover(HWND window) const {
    for (HWND w : m_windows)
        if (w == window) return true;
    return false;
}

LPARAM CoverWindows::ClientPointTo(HWND from, HWND to, LPARAM lParam) {
    // The macros keep the sign, which coordinates left of or above a window need. With the cover
    // at screen (-1280, -200) and main's client area at (0, 0), a click at (100, 50) becomes
    // (-1180, -150).
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(from, &p);
    ScreenToClient(to, &p);
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
}

LRESULT CALLBACK CoverWindows::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no pointer yet and get default processing
    // below.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CoverWindows*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CoverWindows*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(window, message, wParam, lParam);
}

LRESULT CoverWindows::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            // The background goes on with the erase, so the cover is never
            // shown unpainted even if WM_PAINT waits.
            if (OwnPainter(window) == nullptr && m_painter) {
                RECT client;
                GetClientRect(window, &client);
                m_painter(reinterpret_cast<HDC>(wParam), client);
            }
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            // An own painter receives just the area to be repainted, the common one the whole
            // client area.
            if (const Painter* own = OwnPainter(window)) {
                (*own)(dc, ps.rcPaint);
            } else if (m_painter) {
                RECT client;
                GetClientRect(window, &client);
                m_painter(dc, client);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_SETCURSOR: SetCursor(nullptr); return TRUE;
        // A click must not take the activation from the main window: its
        // deactivation has rules of its own.
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        default: break;
    }
    if (m_main != nullptr && IsWindow(m_main)) {
        // Wheel messages carry screen coordinates, which ClientPointTo would shift wrongly; they
        // go to default processing.
        if (IsMouseMessage(message) && message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL) {
            // Sent, not posted, so the main window's answer becomes the cover's own result.
            return SendMessageA(m_main, message, wParam, ClientPointTo(window, m_main, lParam));
        }
        if (IsKeyMessage(message)) return SendMessageA(m_main, message, wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace covers

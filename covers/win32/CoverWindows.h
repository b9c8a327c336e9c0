// Plain topmost windows over every monitor the saver's main window does not
// cover. They paint through the owner's callback, hide the cursor, never take
// the activation, and hand their input to the main window with the mouse
// position turned into its client coordinates, so the main window's rules
// decide about it.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

namespace covers {

class CoverWindows {
public:
    using Painter = std::function<void(HDC dc, const RECT& client)>;

    CoverWindows(HINSTANCE instance, Painter painter);
    ~CoverWindows();
    CoverWindows(const CoverWindows&) = delete;
    CoverWindows& operator=(const CoverWindows&) = delete;

    // Makes (or makes again) one visible cover per uncovered monitor, painted
    // before it returns; input on them goes to main.
    void Layout(HWND main);
    void Destroy();

    bool IsCover(HWND window) const;
    std::size_t Count() const { return m_windows.size(); }
    HWND Window(std::size_t index) const { return m_windows[index]; }
    // A painter of one cover's own, given the area to paint (nullptr: the
    // common painter again); a new Layout drops them all. A window with a
    // painter of its own is not erased first: its painter covers the area.
    void SetPainter(std::size_t index, Painter painter);

    // A mouse message's position packed in lParam, moved from one window's
    // client coordinates to another's.
    static LPARAM ClientPointTo(HWND from, HWND to, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    const Painter* OwnPainter(HWND window) const;

    HINSTANCE m_instance;
    Painter m_painter;
    HWND m_main = nullptr;
    std::vector<HWND> m_windows;
    std::vector<Painter> m_ownPainters;  // beside m_windows
};

}  // namespace covers

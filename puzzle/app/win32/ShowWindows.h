// The show windows: CPuzzleWnd carries the show (alone it is the preview
// child), CSaverWnd is the full-screen saver with its input rules. They know
// nothing of the application: what they see goes to their owner.
#pragma once
#include <windows.h>

#include <string>

#include "ShowInput.h"

namespace puzzle {

// Posted by the full-screen window to itself when it lost the activation
// within the start's grace: it comes to the front again. The show's poll
// hands it to the window instead of dropping it.
constexpr UINT kTakeFocusBack = WM_APP + 1;

// What a show window tells the one who made it.
class ShowWindowOwner {
public:
    virtual ~ShowWindowOwner() = default;
    // WM_CREATE, just before timer 1 is armed.
    virtual void ShowWindowCreated(HWND window) = 0;
    // WM_TIMER of the show window.
    virtual void ShowTimer(unsigned timerId) = 0;
    // WM_PAINT: the show's background, so the window never shows white (the
    // first cycle starts 500 ms after the window appears).
    virtual void PaintBackground(HDC dc, const RECT& client) = 0;
    // The full-screen window's input rules ended the saver.
    virtual void EndSaver() = 0;
    // The full-screen window is being destroyed; the process ends right after.
    virtual void SaverDestroying() = 0;
    // The screen's layout changed under the full-screen window.
    virtual void DisplayChanged(HWND window) = 0;
    // The full-screen start's grace (see StartGrace); none: no grace.
    virtual const StartGrace* Grace() = 0;
};

class CPuzzleWnd {
public:
    CPuzzleWnd(HINSTANCE instance, ShowWindowOwner& owner) : m_instance(instance), m_owner(owner) {}
    virtual ~CPuzzleWnd() = default;
    CPuzzleWnd(const CPuzzleWnd&) = delete;
    CPuzzleWnd& operator=(const CPuzzleWnd&) = delete;

    // Registers the show window class (once) and creates the window. The
    // child id and the creation context are not used.
    virtual bool Create(DWORD exStyle, DWORD style, const RECT& rect, HWND parent, UINT id = 0,
                        void* context = nullptr);

    HWND Handle() const { return m_hWnd; }
    // The registered class's name, once Create has run.
    const std::string& ClassName() const { return m_className; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_instance;
    ShowWindowOwner& m_owner;
    HWND m_hWnd = nullptr;
    std::string m_className;
    bool m_bAutoDelete = true;  // the object would go with its window; the process ends first

private:
    static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

class CSaverWnd : public CPuzzleWnd {
public:
    using CPuzzleWnd::CPuzzleWnd;
    // The borderless, not topmost window over the primary screen.
    bool CreateFullScreen();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The window's mouse reference point: one for the process, separate from the poll's.
MouseReference& WindowMouseReference();

}  // namespace puzzle

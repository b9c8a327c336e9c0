// The show windows: CPuzzleWnd carries the show (alone it is the preview
// child), CSaverWnd is the full-screen saver with its input rules.
#pragma once
#include <windows.h>

#include "ShowInput.h"

namespace puzzle {

class CPuzzleWnd {
public:
    CPuzzleWnd() = default;
    virtual ~CPuzzleWnd() = default;
    CPuzzleWnd(const CPuzzleWnd&) = delete;
    CPuzzleWnd& operator=(const CPuzzleWnd&) = delete;

    // Registers the show window class (once) and creates the window. The
    // child id and the creation context are not used.
    virtual bool Create(DWORD exStyle, DWORD style, const RECT& rect, HWND parent, UINT id = 0,
                        void* context = nullptr);

    HWND Handle() const { return m_hWnd; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    bool m_bAutoDelete = true;  // the object would go with its window; the process ends first

private:
    static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

class CSaverWnd : public CPuzzleWnd {
public:
    // The borderless, not topmost window over the primary screen.
    bool CreateFullScreen();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The window's mouse reference point: one for the process, separate from the poll's.
MouseReference& WindowMouseReference();

}  // namespace puzzle

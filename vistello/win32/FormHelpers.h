// Small pieces shared by the options dialog and the about box: fonts, child
// controls at pixel positions, centring and a modal message loop.
#pragma once

#include <windows.h>

#include <string>

namespace vistello {

inline constexpr const char* kApplicationTitle = "Vistello";

// "MS Sans Serif" (or what the system maps it to) of the given pixel height.
HFONT CreateFormFont(int pixelHeight, bool underline = false);

// A child control at a pixel position of the parent's client area. Controls
// keep their creation order as tab order.
HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int width,
                   int height, int id, HFONT font, DWORD exStyle = 0);

// A label sized to its text.
HWND CreateLabel(HWND parent, const char* text, int x, int y, int id, HFONT font, DWORD extraStyle = 0);

// Window size for a client area of the given size, and the top-left corner
// that centres it on the screen.
RECT CentredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle);

std::string WindowTextOf(HWND window);

// A plain message box with an OK button, titled "Vistello".
void ShowMessage(HWND owner, const std::string& text);

// Runs messages until *closed becomes true (or WM_QUIT arrives, which is put
// back for the outer loop). Dialog keys (Tab, Enter, Esc, arrows) go through
// IsDialogMessage for the given window.
void RunModalLoop(HWND window, const bool* closed);

}  // namespace vistello

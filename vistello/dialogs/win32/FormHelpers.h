// Small pieces shared by the options dialog and the about box: fonts, child
// controls at pixel positions, centring and a modal message loop.
//
// Scaling: a form's layout is written in pixels at 96 DPI. PlaceForm picks
// the monitor the form appears on and its DPI; the form creates its fonts at
// that DPI (CreateFormFont), then, once its window exists, SetFormDpi marks
// it, and CreateControl and CreateLabel scale every position and size they
// are given by the form's DPI. Text is measured with the scaled font, so no
// label is cut at any scale.
#pragma once

#include <windows.h>

#include <string>

#include "win32/Dpi.h"

namespace vistello {

inline constexpr const char* kApplicationTitle = "Vistello";
// The DPI the forms' layouts are written for.
inline constexpr int kFormDesignDpi = 96;

// The monitors' DPIs live in the base; the forms use them by these names.
using savers::MonitorDpi;
using savers::PrimaryMonitorDpi;

// "MS Sans Serif" (or what the system maps it to) of the given pixel height
// at 96 DPI, scaled to the given DPI.
HFONT CreateFormFont(int pixelHeight, int dpi, bool underline = false);

// Where a form goes: its window rectangle for a client area of the given
// size in 96-DPI pixels, scaled to the DPI of the monitor it appears on (the
// owner's when the owner is visible, otherwise the one under the mouse) and
// centred on that monitor.
struct TFormPlacement {
    RECT Window{};
    int Dpi = 96;
};
TFormPlacement PlaceForm(HWND owner, int clientWidth, int clientHeight, DWORD style, DWORD exStyle);

// The DPI a form is laid out for; its children's positions follow it.
void SetFormDpi(HWND form, int dpi);
int FormDpi(HWND form);
// 96-DPI pixels in the form's pixels.
int ScaleToForm(HWND form, int pixels);

// A child control at a 96-DPI pixel position of the parent's client area,
// scaled by the parent's form DPI. Controls keep their creation order as tab
// order.
HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int width,
                   int height, int id, HFONT font, DWORD exStyle = 0);
// The same at a position and size already in the form's pixels.
HWND CreateControlAt(HWND parent, const char* className, const char* text, DWORD style, int x, int y, int width,
                     int height, int id, HFONT font, DWORD exStyle = 0);

// A label sized to its text (measured with its font), at a 96-DPI position.
HWND CreateLabel(HWND parent, const char* text, int x, int y, int id, HFONT font, DWORD extraStyle = 0);

std::string WindowTextOf(HWND window);

// A plain message box with an OK button, titled "Vistello".
void ShowMessage(HWND owner, const std::string& text);

// Runs messages until *closed becomes true (or WM_QUIT arrives, which is put
// back for the outer loop). Dialog keys (Tab, Enter, Esc, arrows) go through
// IsDialogMessage for the given window.
void RunModalLoop(HWND window, const bool* closed);

}  // namespace vistello

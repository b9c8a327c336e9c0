// The modes the entry dispatches to besides the saver form itself.
#pragma once
#include <windows.h>

namespace vistello {

// Options dialog with its about box (modal; returns when it closes).
void RunSettingsDialog();
// The icon animation inside the display settings' preview window.
void RunPreview(HWND parent);
// The system's screen-saver password change (Windows 9x family only).
void RunPasswordChange(HWND parent);

}  // namespace vistello

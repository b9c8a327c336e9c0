// The options dialog mode: the dialog with its about box, modal.
#include "Modes.h"

#include <commctrl.h>
#include <objbase.h>

#include "formSettings.h"

namespace vistello {
namespace {

// The application's hidden window (same thread, class "VistelloApplication"):
// owning the dialog by it keeps the dialog off the task bar, like every other
// window of the program.
HWND ApplicationWindow() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            char name[64] = {};
            GetClassNameA(hwnd, name, sizeof name);
            if (lstrcmpA(name, "VistelloApplication") != 0) return TRUE;
            *reinterpret_cast<HWND*>(lParam) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

void RunSettingsDialog() {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    {
        TfrmSettings form(ApplicationWindow());
        form.ShowModal();
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace vistello

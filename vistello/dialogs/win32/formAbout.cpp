/*
 * Shows a modal about box with coloured title labels, two links and an OK button. ShowModal builds
 * the fonts and the window, disables the owner and runs a message loop until FClosed is set.
 * Messages reach the object through WindowProc, which finds it in the window's user data, and
 * Handle turns the button, Esc and the close box into btnOKClick. That only sets the flag;
 * ShowModal destroys the window after the loop. Both links open the same read-me page.
 */
#include "formAbout.h"

#include <algorithm>
#include <string>

#include "FormHelpers.h"
#include "SettingsDialogIds.h"
#include "SettingsDialogModel.h"
#include "ShellOpen.h"
#include "common/Readme.h"
#include "win32/Folders.h"

namespace vistello {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Static controls not listed here, such as the captions, are white, which suits the black
// background.
COLORREF TextColourOf(int id) {
    switch (id) {
        case idLblVis: return RGB(255, 0, 0);
        case idLblTello: return RGB(0, 255, 0);
        case idLbl30: return RGB(0, 0, 255);
        case idLblEMailLink:
        case idLblWebPageLink: return RGB(0, 255, 255);
        default: return RGB(255, 255, 255);
    }
}

bool IsLink(HWND control) {
    const int id = GetDlgCtrlID(control);
    return id == idLblEMailLink || id == idLblWebPageLink;
}

}  // namespace

// After a completed ShowModal the window is already gone and FWindow is null; the icon is still
// held and is released here.
TfrmAbout::~TfrmAbout() {
    if (FWindow) DestroyWindow(FWindow);
    if (FIcon) DestroyIcon(FIcon);
}

void TfrmAbout::ShowModal() {
    static bool registered = false;
    // The flag is shared by all objects of the class, since a window class is registered once per
    // process.
    if (!registered) {
        registered = true;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kAboutClass;
        RegisterClassExA(&wc);
    }
    // The placement comes first because the fonts and the icon need its DPI before the window
    // exists.
    const TFormPlacement place = PlaceForm(FOwner, 225, 147, kStyle, kExStyle);
    FFont.Reset(CreateFormFont(11, place.Dpi));
    FBigFont.Reset(CreateFormFont(24, place.Dpi));
    FLinkFont.Reset(CreateFormFont(11, place.Dpi, true));
    FBlack.Reset(CreateSolidBrush(RGB(0, 0, 0)));
    // The icon is loaded at its final size, for example 48 pixels at 144 DPI, to match the scaled
    // control.
    const int iconSize = MulDiv(32, place.Dpi, kFormDesignDpi);
    FIcon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), IMAGE_ICON, iconSize, iconSize, 0));

    const RECT& r = place.Window;
    // `this` travels as the creation parameter and is picked up in WM_NCCREATE.
    FWindow = CreateWindowExA(kExStyle, kAboutClass, kAboutCaption, kStyle, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, FOwner, nullptr, GetModuleHandleA(nullptr), this);
    if (!FWindow) return;
    // The controls below read this DPI for their positions; without it they would be laid out for
    // 96.
    SetFormDpi(FWindow, place.Dpi);
    HWND icon = CreateControl(FWindow, "STATIC", "", SS_ICON, 8, 8, 32, 32, idImgVistello, nullptr);
    SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(FIcon), 0);
    CreateLabel(FWindow, "Vis", 48, 8, idLblVis, FBigFont.Get());
    CreateLabel(FWindow, "tello", 83, 8, idLblTello, FBigFont.Get());
    CreateLabel(FWindow, "3.0", 152, 8, idLbl30, FBigFont.Get());
    CreateLabel(FWindow, kMakerLine, 8, 56, idLblMaker, FFont.Get());
    // Each link sits at 60 unless the system's font makes its caption reach
    // further; then it follows the caption (in 96-DPI pixels, as the layout).
    auto rightOf = [this](HWND label) {
        RECT r{};
        GetWindowRect(label, &r);
        // The label's width is turned back into design pixels because CreateLabel scales again.
        // The 8 is the left edge of the "web page" caption.
        return 8 + MulDiv(r.right - r.left, kFormDesignDpi, FormDpi(FWindow)) + 1;
    };
    HWND email = CreateLabel(FWindow, "e-mail:", 28, 72, idLblEMail, FFont.Get());
    // This caption starts at 28, not 8, hence the extra 20. If it were 40 wide, rightOf would give
    // 49 and the link would move from 60 to 69. SS_NOTIFY makes the label report clicks.
    CreateLabel(FWindow, kEMailLinkText, std::max(60, 20 + rightOf(email)), 72, idLblEMailLink, FLinkFont.Get(),
                SS_NOTIFY);
    HWND web = CreateLabel(FWindow, "web page: ", 8, 88, idLblWebPage, FFont.Get());
    CreateLabel(FWindow, kWebPageLinkText, std::max(60, rightOf(web)), 88, idLblWebPageLink, FLinkFont.Get(),
                SS_NOTIFY);
    HWND ok = CreateControl(FWindow, "BUTTON", "OK!", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 72, 112, 75, 25,
                            idAboutOK, FFont.Get());

    if (FOwner) EnableWindow(FOwner, FALSE);
    ShowWindow(FWindow, SW_SHOWNORMAL);
    SetFocus(ok);
    RunModalLoop(FWindow, &FClosed);
    // The owner is enabled before the form is destroyed. If it were still disabled then, the
    // system would activate some other window.
    if (FOwner) {
        EnableWindow(FOwner, TRUE);
        SetActiveWindow(FOwner);
    }
    DestroyWindow(FWindow);
    FWindow = nullptr;
}

void TfrmAbout::btnOKClick() { FClosed = true; }

namespace {

// The read-me as a local page; its bare name when there is none, which the
// shell then reports as not found.
std::string ReadmePage() {
    const std::string page = savers::ReadmePage();
    return page.empty() ? savers::kReadmeName : page;
}

}  // namespace

void TfrmAbout::lblEMailLinkClick() { ShellOpen(ReadmePage()); }

void TfrmAbout::lblWebPageLinkClick() { ShellOpen(ReadmePage()); }

// Messages that arrive before WM_NCCREATE find no object in the user data and get default
// handling.
LRESULT CALLBACK TfrmAbout::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<TfrmAbout*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        form->FWindow = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TfrmAbout*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form || form->FWindow != hwnd) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return form->Handle(msg, wParam, lParam);
}

LRESULT TfrmAbout::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // IsDialogMessage asks for this so that Enter presses OK.
        case DM_GETDEFID: return MAKELRESULT(idAboutOK, DC_HASDEFID);
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, TextColourOf(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))));
            SetBkColor(dc, RGB(0, 0, 0));
            // The system paints with the returned brush but does not take it over; FBlack keeps it
            // alive.
            return reinterpret_cast<LRESULT>(FBlack.Get());
        }
        case WM_SETCURSOR:
            if (IsLink(reinterpret_cast<HWND>(wParam))) {
                SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
                // TRUE ends the processing, so the default handling cannot set the arrow again.
                return TRUE;
            }
            break;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case idAboutOK:
                // IDCANCEL is what IsDialogMessage sends for Esc.
                case IDCANCEL: btnOKClick(); return 0;
                case idLblEMailLink:
                    if (HIWORD(wParam) == STN_CLICKED) lblEMailLinkClick();
                    return 0;
                case idLblWebPageLink:
                    if (HIWORD(wParam) == STN_CLICKED) lblWebPageLinkClick();
                    return 0;
                default: break;
            }
            break;
        // Returning here keeps the default handling from destroying the window while the modal
        // loop still runs.
        case WM_CLOSE: btnOKClick(); return 0;
        default: break;
    }
    return DefWindowProcA(FWindow, msg, wParam, lParam);
}

}  // namespace vistello

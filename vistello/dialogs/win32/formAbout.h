// The about box: black, the product name in colour, the version, the maker
// line and two links to the read-me, opened through the shell.
#pragma once

#include <windows.h>

#include "win32/Handles.h"

namespace vistello {

// The maker line and the two link labels' texts. The release has no mail
// address or web site of its own: both links open the read-me that ships
// beside the programs, as a local page.
inline constexpr const char* kMakerLine = "Written by the Savers authors";
inline constexpr const char* kEMailLinkText = "see README.txt";
inline constexpr const char* kWebPageLinkText = "README.txt";

class TfrmAbout {
public:
    explicit TfrmAbout(HWND owner) : FOwner(owner) {}
    ~TfrmAbout();
    TfrmAbout(const TfrmAbout&) = delete;
    TfrmAbout& operator=(const TfrmAbout&) = delete;

    // Shows the box modally: the owner is disabled until it closes.
    void ShowModal();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void btnOKClick();
    void lblEMailLinkClick();
    void lblWebPageLinkClick();

    HWND FOwner;
    HWND FWindow = nullptr;
    savers::GdiObject<HFONT> FFont;
    savers::GdiObject<HFONT> FBigFont;
    savers::GdiObject<HFONT> FLinkFont;
    savers::GdiObject<HBRUSH> FBlack;
    HICON FIcon = nullptr;
    bool FClosed = false;
};

}  // namespace vistello

// The about box: black, the product name in colour, the version, the maker
// line and two links opened through the shell.
#pragma once

#include <windows.h>

namespace vistello {

// The maker line and the two link labels' texts.
inline constexpr const char* kMakerLine = "Written by the Vistello authors";
inline constexpr const char* kEMailAddress = "vistello@example.org";
inline constexpr const char* kWebPageAddress = "http://example.org/";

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
    HFONT FFont = nullptr;
    HFONT FBigFont = nullptr;
    HFONT FLinkFont = nullptr;
    HBRUSH FBlack = nullptr;
    HICON FIcon = nullptr;
    bool FClosed = false;
};

}  // namespace vistello

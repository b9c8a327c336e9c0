// The options dialog: a top-level window with the controls of the settings
// record, shown modally. Its logic lives in SettingsDialogModel; this class
// moves values between that model and the Win32 controls.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "FirstRun.h"
#include "SettingsDialogModel.h"
#include "unitSettings.h"
#include "win32/Handles.h"

namespace vistello {

class TfrmSettings {
public:
    explicit TfrmSettings(HWND owner);
    ~TfrmSettings();
    TfrmSettings(const TfrmSettings&) = delete;
    TfrmSettings& operator=(const TfrmSettings&) = delete;

    // Creates the dialog, runs it until OK or Cancel closes it.
    void ShowModal();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SwatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

    // The screen in logical pixels: the size fields' upper bounds.
    static TScreenSize OfferedScreen();
    void CreateControls();
    void FormCreate();
    void WriteControls(const TSettingsDialogValues& values);
    TSettingsDialogValues ReadControls() const;
    std::vector<TDirectoryLine> ReadLines() const;
    int SelectedLine() const;
    void SelectLine(int index);
    void AppendLine(const TDirectoryLine& line);
    int CheckedRadio(int firstId, int count) const;
    void CheckRadio(int firstId, int count, int index);
    void SetSpin(int id, int upDownId, std::int32_t value, TSpinRange range);
    void StepSpin(int id, int delta);
    TSpinRange RangeOf(int id) const;
    // The style group's checked button, Pan and Zoom included.
    int StyleRadio() const;
    // Greys out what the chosen style does not use.
    void UpdateSizeControls();
    // Shows the text when the mouse rests on the control.
    void AddHelp(HWND control, const char* text);

    // A folder the user picked; Picked is false when the picker was cancelled.
    struct TFolderChoice {
        bool Picked = false;
        std::string Path;
    };
    // The system's folder picker, opened in the start folder; the folder tree
    // browser where the picker cannot be made.
    TFolderChoice PickFolder(const std::string& start) const;
    TFolderChoice BrowseForFolder() const;

    void btnAddClick();
    void btnRemoveClick();
    void lstDirectoriesDblClick();
    void pnlBackgroundColorMouseDown();
    void pnlBackgroundColorMouseUp();
    void btnFontClick();
    void btnOKClick();
    void btnCancelClick();
    void btnAboutClick();
    void Close();

    HWND Item(int id) const { return GetDlgItem(FWindow, id); }

    HWND FOwner;
    HWND FWindow = nullptr;
    savers::GdiObject<HFONT> FFont;
    HWND FHelp = nullptr;  // the tooltip window of AddHelp
    bool FClosed = false;
    bool FSwatchDown = false;
    TSettings FSettings;
    TColor FSwatchColor = 0;
    TFontChoice FFontChoice;
    TSpinRange FWidthRange = kDesignWidthRange;
    TSpinRange FHeightRange = kDesignHeightRange;
};

}  // namespace vistello

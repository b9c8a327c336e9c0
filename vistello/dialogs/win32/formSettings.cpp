/*
 * Puts up the settings window, a plain Win32 window with hand-made controls, and turns what the
 * user enters into saved settings. ShowModal creates the window, CreateControls fills it, and
 * FormCreate loads the settings and hands them to WriteControls; after that a modal loop runs
 * until FClosed is set. Edits stay in the controls, except the colour and the font, which no
 * control can hold and which live in FSwatchColor and FFontChoice. OK gathers everything again
 * through ReadControls, checks it, merges it into FSettings and saves it, while Cancel simply
 * closes. The directory list view holds the lines themselves: its handlers read them into a
 * vector, let a helper work on that copy, and apply the outcome to the one row concerned.
 */
#include "formSettings.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <string>

#include "win32/Com.h"
#include "win32/Text.h"
#include "FormHelpers.h"
#include "SettingsDialogIds.h"
#include "FirstRun.h"
#include "SettingsLocation.h"
#include "ShowScale.h"
#include "formAbout.h"

namespace vistello {

namespace {

// No WS_VISIBLE here: the window stays hidden until ShowModal has created and filled its controls.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// Design sizes, not device pixels: the paint code passes them through ScaleToForm, so a change
// here must be made in the same units as the control positions below.
constexpr int kClientWidth = 472;
constexpr int kClientHeight = 469;
// The frame around the groups; below the groups it holds the photo-library
// boxes, the monitors' box and the show's options.
constexpr int kFrameHeight = 434;
constexpr int kButtonTop = 441;
constexpr const char* kSwatchClass = "TfrmSettingsSwatch";

// The combo box is created without sorting, so the position in this array is the index that
// CaptionPlacementIndex carries. Reordering the texts would change what an index means.
const char* const kPlacements[] = {"Bottom-Center", "Bottom-Left", "Bottom-Right",
                                   "Top-Center",    "Top-Left",    "Top-Right"};
// Each text equals its own index, so the selected index of the drop-down is also the number of
// stars shown in it.
const char* const kRatings[] = {"0", "1", "2", "3", "4", "5"};
// The caption parts' boxes, in TCaptionDetail order.
const char* const kCaptionParts[] = {"Date taken", "Place", "Title", "Album (folder)"};
// The controls that only the five boxed styles use.
const int kSizeControls[] = {idLblMaxWidth,  idSpnMaxWidth,        idSpnMaxWidthUpDown, idLblMaxHeight,
                             idSpnMaxHeight, idSpnMaxHeightUpDown, idChkStretchToMax};

// Gives null until WM_NCCREATE has stored the form's pointer in the window, so callers have to
// test the result. The swatch has no pointer of its own and asks with its parent's handle.
TfrmSettings* FormOf(HWND hwnd) { return reinterpret_cast<TfrmSettings*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

// The structure for the folder browser has a field for the text above the tree but none for the
// window caption, so the caption is set here once the browser reports that it is initialized.
int CALLBACK BrowseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM) {
    if (msg == BFFM_INITIALIZED) SetWindowTextA(hwnd, kAddDirectoryCaption);
    return 0;
}

// The digits of a spin field's largest number, at most 5.
int DigitsOf(std::int32_t largest) { return largest >= 10000 ? 5 : largest >= 1000 ? 4 : largest >= 100 ? 3 : 2; }

// The width of that many of the font's widest digit.
int WidestDigitsWidth(HWND control, int digits) {
    const savers::WindowDc dc(control);
    // A fresh window DC has the system font selected, not the control's, so the control's own font
    // has to be selected before anything is measured.
    const savers::SelectedObject font(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        SIZE size{};
        GetTextExtentPoint32A(dc.Get(), &digit, 1, &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    // Every digit is counted at the widest one's width, so any number of that length fits. With a
    // widest digit of 7 pixels, 4 digits need 28.
    return widest * digits;
}

// A class name can be registered only once per process and instance, while the dialog may be
// opened repeatedly; the static flag makes later calls return at once.
void RegisterClasses(WNDPROC formProc, WNDPROC swatchProc) {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = formProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(1));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The class structure takes a system colour as its index plus one, because an index of zero
    // would look like no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kSettingsClass;
    RegisterClassExA(&wc);

    // The swatch class gets no background brush, so nothing is erased before painting; its
    // WM_PAINT therefore has to fill the whole client area.
    WNDCLASSEXA swatch{};
    swatch.cbSize = sizeof swatch;
    swatch.lpfnWndProc = swatchProc;
    swatch.hInstance = wc.hInstance;
    swatch.hCursor = wc.hCursor;
    swatch.lpszClassName = kSwatchClass;
    RegisterClassExA(&swatch);
}

}  // namespace

TfrmSettings::TfrmSettings(HWND owner) : FOwner(owner) {}

TfrmSettings::~TfrmSettings() {
    if (FHelp) DestroyWindow(FHelp);
    // ShowModal sets FWindow back to null at its end, so this acts only if that function was left
    // early, for example by an exception.
    if (FWindow) DestroyWindow(FWindow);
}

// The order matters: the classes must exist before the window, the DPI must be attached before
// controls are placed by it, and the values are written before the window becomes visible. If the
// window can't be created, the function returns without showing anything.
void TfrmSettings::ShowModal() {
    RegisterClasses(WindowProc, SwatchProc);
    const TFormPlacement place = PlaceForm(FOwner, kClientWidth, kClientHeight, kStyle, kExStyle);
    FFont.Reset(CreateFormFont(11, place.Dpi));
    const RECT& r = place.Window;
    // The last argument passes this object to WindowProc, which picks it up in WM_NCCREATE, before
    // CreateWindowExA has returned.
    FWindow = CreateWindowExA(kExStyle, kSettingsClass, kSettingsCaption, kStyle, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, FOwner, nullptr, GetModuleHandleA(nullptr), this);
    if (!FWindow) return;
    // Has to come before CreateControls, which calls ScaleToForm on this window for its measures.
    SetFormDpi(FWindow, place.Dpi);
    CreateControls();
    FormCreate();
    ShowWindow(FWindow, SW_SHOWNORMAL);
    SetForegroundWindow(FWindow);
    SetFocus(Item(idLstDirectories));
    RunModalLoop(FWindow, &FClosed);
    // Close only hides the window and sets the flag. Destroying it here, after the loop, means
    // that a button's handler still has valid window handles until it has returned.
    if (FWindow) DestroyWindow(FWindow);
    FWindow = nullptr;
}

// The order of creation is also the tab order and the stacking order, so moving a call changes how
// the keyboard walks through the form.
void TfrmSettings::CreateControls() {
    HWND w = FWindow;
    HFONT f = FFont.Get();
    // WS_GROUP on a control ends the group before it. Radio buttons rely on this: the arrow keys
    // and the automatic unchecking stop at the next control that carries the flag.
    const DWORD tab = WS_TABSTOP | WS_GROUP;
    // Directories: list, Add, Remove.
    HWND list =
        CreateControl(w, WC_LISTVIEWA, "", tab | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                      20, 28, 276, 69, idLstDirectories, f, WS_EX_CLIENTEDGE);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    // Leaves room for the borders and for a vertical scroll bar, so that a long list does not
    // bring up a horizontal one too. Unscaled and with a scroll bar of 17 pixels, that is 272 - 17
    // = 255.
    column.cx = ScaleToForm(w, 276 - 4) - GetSystemMetrics(SM_CXVSCROLL);
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    CreateControl(w, "BUTTON", "&Add...", tab | BS_PUSHBUTTON, 76, 108, 75, 25, idBtnAdd, f);
    CreateControl(w, "BUTTON", "&Remove", tab | BS_PUSHBUTTON, 168, 108, 75, 25, idBtnRemove, f);

    // Size: two spin fields and the check box.
    // A spin field is as wide as its largest number needs in its font, at
    // least its designed width.
    auto spin = [&](int id, int upDownId, int x, int y, int digits) {
        HWND edit = CreateControl(w, "EDIT", "", tab | ES_LEFT | ES_AUTOHSCROLL, x, y, 49, 22, id, f, WS_EX_CLIENTEDGE);
        // The limit holds for typing and pasting only; text set by the program is not cut by it.
        SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(digits), 0);
        // Created without a size, because UDM_SETBUDDY places the arrows at the field's right edge
        // and narrows the field to make room. UDS_SETBUDDYINT is left out, so the arrows never
        // write a number themselves; StepSpin does that.
        HWND upDown =
            CreateControl(w, UPDOWN_CLASSA, "", UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 0, 0, upDownId, nullptr);
        SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        // Measured only after the buddy is set, since the arrows have by then taken their share of
        // the field. If 4 digits of 7 pixels are needed and the text area is 25 wide, 28 + 1 - 25
        // = 4 pixels are missing.
        RECT text{};
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        const int missing = WidestDigitsWidth(edit, digits) + 1 - (text.right - text.left);  // + 1: the caret
        if (missing <= 0) return;
        RECT field{}, arrows{};
        GetWindowRect(edit, &field);
        GetWindowRect(upDown, &arrows);
        // GetWindowRect gives screen coordinates, while child windows are positioned in the
        // parent's client coordinates. The count of 2 converts a RECT as its two corner points.
        MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&field), 2);
        MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&arrows), 2);
        SetWindowPos(edit, nullptr, 0, 0, field.right - field.left + missing, field.bottom - field.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The arrows don't follow when the field is widened, so they are moved right by the same
        // amount.
        SetWindowPos(upDown, nullptr, arrows.left + missing, arrows.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // Both size fields alike, for the larger of the screen's sides.
    const TScreenSize screen = OfferedScreen();
    // For a screen of 1920 by 1080 the larger side is 1920, which gives 4 digits for both fields.
    const int sizeDigits = DigitsOf(std::max(screen.Width, screen.Height));
    CreateLabel(w, "Max. W:", 28, 167, idLblMaxWidth, f);
    spin(idSpnMaxWidth, idSpnMaxWidthUpDown, 84, 164, sizeDigits);
    CreateLabel(w, "Max. H:", 28, 199, idLblMaxHeight, f);
    spin(idSpnMaxHeight, idSpnMaxHeightUpDown, 84, 196, sizeDigits);
    CreateControl(w, "BUTTON", "Stretch to Max.", tab | BS_AUTOCHECKBOX, 36, 228, 105, 17, idChkStretchToMax, f);

    // The three radio groups.
    // 121 wide, 4 short of the group's frame: at 117 "Random Positions" is cut.
    auto radios = [&](int firstId, std::initializer_list<const char*> texts, int x, int y) {
        // The ids must be consecutive from firstId on, because CheckRadio and CheckedRadio reach
        // the buttons by adding an index. Only the first button gets the tab stop and starts the
        // group.
        int id = firstId;
        for (const char* text : texts) {
            CreateControl(w, "BUTTON", text, BS_AUTORADIOBUTTON | (id == firstId ? tab : 0), x, y, 121, 16, id, f);
            ++id;
            y += 16;
        }
    };
    // Five buttons, 16 apart from 28 on, end at 28 + 5 * 16 = 108, which is where the sixth one
    // below is placed.
    radios(idRadBouncing, {"Bouncing", "Centered", "Collage", "Parading", "Random Positions"}, 332, 28);
    // Next in creation order, so that it belongs to the same radio group.
    CreateControl(w, "BUTTON", "Pan and Zoom", BS_AUTORADIOBUTTON, 332, 108, 121, 16, idRadPanAndZoom, f);
    radios(idRadAscending, {"Ascending", "Descending", "Random"}, 180, 164);
    radios(idRadNone, {"None", "File Name Only", "Full Path"}, 332, 164);
    // What the caption tells besides the file name, before it.
    for (std::size_t part = 0; part < kCaptionDetailCount; ++part)
        CreateControl(w, "BUTTON", kCaptionParts[part], (part == 0 ? tab : WS_TABSTOP) | BS_AUTOCHECKBOX, 332,
                      216 + 16 * static_cast<int>(part), 121, 16, idChkCaptionDate + static_cast<int>(part), f);
    CreateLabel(w, "Placement:", 340, 286, idLblCaptionPlacement, f);
    // As wide as the group allows: "Bottom-Center" is cut at 93.
    HWND combo = CreateControl(w, "COMBOBOX", "", tab | CBS_DROPDOWNLIST | WS_VSCROLL, 340, 302, 109, 200,
                               idCboCaptionPlacement, f);
    // Added in array order to an unsorted list, so that list index and array index stay equal.
    for (const char* text : kPlacements) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    CreateControl(w, "BUTTON", "&Font...", tab | BS_PUSHBUTTON, 350, 336, 75, 25, idBtnFont, f);

    spin(idSpnTime, idSpnTimeUpDown, 60, 280, DigitsOf(kTimeRange.Max));
    // Without WS_TABSTOP the swatch is not reached with the Tab key; it reacts to the mouse alone.
    // WS_GROUP keeps it out of the group before it.
    CreateControl(w, kSwatchClass, "", WS_GROUP, 220, 276, 33, 33, idPnlBackgroundColor, nullptr);

    // How the checked directories are searched.
    HWND subfolders = CreateControl(w, "BUTTON", "Include subfolders", tab | BS_AUTOCHECKBOX, 20, 326, 280, 17,
                                    idChkIncludeSubfolders, f);
    CreateControl(w, "BUTTON", "All picture types Windows can open", tab | BS_AUTOCHECKBOX, 20, 344, 280, 17,
                  idChkAllPictureTypes, f);
    // How the other monitors are used.
    CreateControl(w, "BUTTON", "Show pictures on every monitor", tab | BS_AUTOCHECKBOX, 20, 362, 280, 17,
                  idChkEveryMonitor, f);
    // How the show deals and is steered.
    CreateControl(w, "BUTTON", "Show every picture once before any repeats", tab | BS_AUTOCHECKBOX, 20, 384, 280, 17,
                  idChkNeverRepeat, f);
    CreateControl(w, "BUTTON", "Keys control the show", tab | BS_AUTOCHECKBOX, 316, 384, 150, 17, idChkKeysControlShow,
                  f);
    // "Only pictures rated at least [n] stars": the drop-down follows its
    // label wherever the label's text ends at this DPI.
    HWND ratingLabel = CreateLabel(w, "Only pictures rated at least", 20, 409, idLblMinimumRating, f);
    RECT at{};
    GetWindowRect(ratingLabel, &at);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&at), 2);
    HWND rating =
        CreateControlAt(w, "COMBOBOX", "", tab | CBS_DROPDOWNLIST | WS_VSCROLL, at.right + ScaleToForm(w, 6),
                        at.top - ScaleToForm(w, 3), ScaleToForm(w, 40), ScaleToForm(w, 160), idCboMinimumRating, f);
    for (const char* text : kRatings) SendMessageA(rating, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    RECT box{};
    GetWindowRect(rating, &box);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&box), 2);
    // Its place depends on where the drop-down ended up, so the label is created at the origin and
    // then moved with its size kept.
    HWND stars = CreateLabel(w, "stars (0: every picture)", 0, 0, idLblMinimumRatingStars, f);
    SetWindowPos(stars, nullptr, box.right + ScaleToForm(w, 6), at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    AddHelp(subfolders, kIncludeSubfoldersHelp);
    AddHelp(list, kIncludeSubfoldersHelp);

    CreateControl(w, "BUTTON", "&OK", tab | BS_DEFPUSHBUTTON, 238, kButtonTop, 75, 25, idOK, f);
    CreateControl(w, "BUTTON", "&Cancel", tab | BS_PUSHBUTTON, 316, kButtonTop, 75, 25, idCancel, f);
    CreateControl(w, "BUTTON", "&About...", tab | BS_PUSHBUTTON, 394, kButtonTop, 75, 25, idBtnAbout, f);

    // Frames last, so they lie beneath everything they hold.
    CreateControl(w, "BUTTON", "Directories:", BS_GROUPBOX | WS_GROUP, 12, 12, 293, 129, idGrpDirectories, f);
    CreateControl(w, "BUTTON", "Size (pixels):", BS_GROUPBOX | WS_GROUP, 12, 148, 141, 105, idGrpSize, f);
    CreateControl(w, "BUTTON", "Style:", BS_GROUPBOX | WS_GROUP, 316, 12, 141, 129, idGrpStyle, f);
    CreateControl(w, "BUTTON", "Order (by file name):", BS_GROUPBOX | WS_GROUP, 164, 148, 141, 105, idGrpOrder, f);
    CreateControl(w, "BUTTON", "Caption:", BS_GROUPBOX | WS_GROUP, 316, 148, 141, 225, idGrpCaption, f);
    CreateControl(w, "BUTTON", "Time (seconds):", BS_GROUPBOX | WS_GROUP, 12, 260, 141, 57, idGrpTime, f);
    CreateControl(w, "BUTTON", "Background Color:", BS_GROUPBOX | WS_GROUP, 164, 260, 141, 57, idGrpBackgroundColor, f);
}

// Both CreateControls, for the width of the size fields, and FormCreate, for their upper bounds,
// ask here, so the fields are measured for the same limits that they are given.
TScreenSize TfrmSettings::OfferedScreen() {
    return LogicalScreen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                         TShowScale(PrimaryMonitorDpi()));
}

void TfrmSettings::FormCreate() {
    // The size fields' upper bounds become the screen size, in the logical
    // pixels the sizes are kept in.
    const TScreenSize screen = OfferedScreen();
    // Both ranges must be set before the values are written below: the conversion takes their
    // upper ends, and WriteControls hands them to SetSpin.
    FWidthRange = {kSizeMin, screen.Width};
    FHeightRange = {kSizeMin, screen.Height};
    LoadSettings(FSettings);
    // A first run shows what the saver shows then, so that OK stores it.
    ApplyFirstRunDefaults(FSettings, !SettingsFileFound(), screen, PicturesFolder());
    WriteControls(DialogValuesFromSettings(FSettings, FWidthRange.Max, FHeightRange.Max));
}

// The counterpart of ReadControls: a setting added to one needs its line in the other, or it is
// shown but not stored, or stored without being shown.
void TfrmSettings::WriteControls(const TSettingsDialogValues& v) {
    FSwatchColor = v.SwatchColor;
    InvalidateRect(Item(idPnlBackgroundColor), nullptr, TRUE);
    SendMessageA(Item(idCboCaptionPlacement), CB_SETCURSEL, static_cast<WPARAM>(v.CaptionPlacementIndex), 0);
    CheckRadio(idRadNone, 3, v.CaptionRadio);
    // The lines are appended one by one, so the list is emptied first; otherwise a second call
    // would add them to the old ones.
    SendMessageA(Item(idLstDirectories), LVM_DELETEALLITEMS, 0, 0);
    for (const TDirectoryLine& line : v.Directories) AppendLine(line);
    // CheckRadio covers the five buttons with consecutive ids. Pan and Zoom is outside that run
    // and gets its mark on its own in the next statement.
    CheckRadio(idRadBouncing, 5, v.StyleRadio);
    SendMessageA(Item(idRadPanAndZoom), BM_SETCHECK, v.StyleRadio == kPanAndZoomRadio ? BST_CHECKED : BST_UNCHECKED, 0);
    SetSpin(idSpnTime, idSpnTimeUpDown, v.Time, kTimeRange);
    FFontChoice = v.Font;
    SetSpin(idSpnMaxHeight, idSpnMaxHeightUpDown, v.MaxHeight, FHeightRange);
    SetSpin(idSpnMaxWidth, idSpnMaxWidthUpDown, v.MaxWidth, FWidthRange);
    CheckRadio(idRadAscending, 3, v.OrderRadio);
    SendMessageA(Item(idChkStretchToMax), BM_SETCHECK, v.StretchToMax ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(Item(idChkIncludeSubfolders), BM_SETCHECK, v.IncludeSubfolders ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(Item(idChkAllPictureTypes), BM_SETCHECK, v.AllPictureTypes ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(Item(idChkEveryMonitor), BM_SETCHECK, v.EveryMonitor ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(Item(idChkNeverRepeat), BM_SETCHECK, v.NeverRepeat ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(Item(idChkKeysControlShow), BM_SETCHECK, v.KeysControlShow ? BST_CHECKED : BST_UNCHECKED, 0);
    for (std::size_t part = 0; part < kCaptionDetailCount; ++part)
        SendMessageA(Item(idChkCaptionDate + static_cast<int>(part)), BM_SETCHECK,
                     v.CaptionParts[part] ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(Item(idCboMinimumRating), CB_SETCURSEL, static_cast<WPARAM>(v.MinimumRatingIndex), 0);
    // Setting a check mark by message sends no BN_CLICKED, so the size controls would keep their
    // former state without this call. It has to follow the style buttons, which it reads.
    UpdateSizeControls();
}

// Pan and Zoom is asked first because the run of five does not include it. The result is -1 if no
// style is marked.
int TfrmSettings::StyleRadio() const {
    if (SendMessageA(Item(idRadPanAndZoom), BM_GETCHECK, 0, 0) == BST_CHECKED) return kPanAndZoomRadio;
    return CheckedRadio(idRadBouncing, 5);
}

// Works from the button marked now, not from FSettings, so it can follow each click. Disabled
// fields keep their text, and ReadControls still reads them, so switching the style back and forth
// loses no sizes.
void TfrmSettings::UpdateSizeControls() {
    const BOOL apply = SizeControlsApply(StyleRadio()) ? TRUE : FALSE;
    for (int id : kSizeControls) EnableWindow(Item(id), apply);
}

// The first call creates the one tooltip window that all helped controls share; later calls only
// register another control with it.
void TfrmSettings::AddHelp(HWND control, const char* text) {
    if (!FHelp) {
        FHelp = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FWindow, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        // Without a tooltip window the form still works, merely without help texts. FHelp stays
        // null, so the next call tries again.
        if (!FHelp) return;
        // Wrapped to a readable width at the form's DPI.
        SendMessageA(FHelp, TTM_SETMAXTIPWIDTH, 0, ScaleToForm(FWindow, 300));
        // Keeps the tip open for up to 30 seconds, as the texts may take longer to read than the
        // default time allows.
        SendMessageA(FHelp, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
    }
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND says that uId is a window handle rather than a number. TTF_SUBCLASS lets the
    // tooltip watch the control's mouse messages itself, so the form's message loop has nothing to
    // relay.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = FWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // The structure is shared with messages that write into the text and so has a non-const
    // pointer; adding a tool only reads it.
    tool.lpszText = const_cast<char*>(text);
    SendMessageA(FHelp, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// Changes nothing in the form, so OK can call it, refuse the values and leave the user's entries
// as they are. The two size ranges travel with the values, since they depend on the screen and not
// on a constant.
TSettingsDialogValues TfrmSettings::ReadControls() const {
    TSettingsDialogValues v;
    v.WidthRange = FWidthRange;
    v.HeightRange = FHeightRange;
    v.SwatchColor = FSwatchColor;
    const LRESULT placement = SendMessageA(Item(idCboCaptionPlacement), CB_GETCURSEL, 0, 0);
    // CB_ERR means that nothing is selected; it is passed on as -1, as CheckedRadio does for a
    // group without a mark.
    v.CaptionPlacementIndex = placement == CB_ERR ? -1 : static_cast<int>(placement);
    v.CaptionRadio = CheckedRadio(idRadNone, 3);
    v.Directories = ReadLines();
    v.StyleRadio = StyleRadio();
    v.Time = ReadSpinText(WindowTextOf(Item(idSpnTime)), kTimeRange);
    v.Font = FFontChoice;
    v.MaxHeight = ReadSpinText(WindowTextOf(Item(idSpnMaxHeight)), FHeightRange);
    v.MaxWidth = ReadSpinText(WindowTextOf(Item(idSpnMaxWidth)), FWidthRange);
    v.OrderRadio = CheckedRadio(idRadAscending, 3);
    v.StretchToMax = SendMessageA(Item(idChkStretchToMax), BM_GETCHECK, 0, 0) == BST_CHECKED;
    v.IncludeSubfolders = SendMessageA(Item(idChkIncludeSubfolders), BM_GETCHECK, 0, 0) == BST_CHECKED;
    v.AllPictureTypes = SendMessageA(Item(idChkAllPictureTypes), BM_GETCHECK, 0, 0) == BST_CHECKED;
    v.EveryMonitor = SendMessageA(Item(idChkEveryMonitor), BM_GETCHECK, 0, 0) == BST_CHECKED;
    v.NeverRepeat = SendMessageA(Item(idChkNeverRepeat), BM_GETCHECK, 0, 0) == BST_CHECKED;
    v.KeysControlShow = SendMessageA(Item(idChkKeysControlShow), BM_GETCHECK, 0, 0) == BST_CHECKED;
    for (std::size_t part = 0; part < kCaptionDetailCount; ++part)
        v.CaptionParts[part] =
            SendMessageA(Item(idChkCaptionDate + static_cast<int>(part)), BM_GETCHECK, 0, 0) == BST_CHECKED;
    const LRESULT rating = SendMessageA(Item(idCboMinimumRating), CB_GETCURSEL, 0, 0);
    v.MinimumRatingIndex = rating == CB_ERR ? -1 : static_cast<int>(rating);
    return v;
}

// Returns the lines in row order, so an index into the vector is also a row number in the list
// view. The Add, Remove and double-click handlers depend on that.
std::vector<TDirectoryLine> TfrmSettings::ReadLines() const {
    std::vector<TDirectoryLine> lines;
    HWND list = Item(idLstDirectories);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // Names are Unicode and paths may be long: the wide messages, a buffer
    // for the longest path.
    std::vector<wchar_t> buffer(32768);
    for (int i = 0; i < count; ++i) {
        // Emptied for each row, so that a row whose text could not be fetched yields an empty line
        // and not the text of the row before.
        buffer[0] = L'\0';
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        const UINT state =
            static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
        // The check box is a state image whose number sits in bits 12 to 15: 1 is unchecked, 2 is
        // checked. A checked row gives 0x2000, and 0x2000 >> 12 is 2.
        lines.push_back({savers::Narrow(buffer.data()), (state >> 12) == 2});
    }
    return lines;
}

void TfrmSettings::AppendLine(const TDirectoryLine& line) {
    HWND list = Item(idLstDirectories);
    std::wstring text = savers::Widen(line.Text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // The present count is the index just past the last row, so the new line goes to the end.
    item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = text.data();
    const int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // Set only after the insertion, because a list view with check boxes gives each new row an
    // unchecked box.
    ListView_SetCheckState(list, index, line.Checked ? TRUE : FALSE);
}

// Starting from -1 makes the search include the first row. The result is -1 when nothing is
// selected, and the list allows a single selection, so there is no second one to miss.
int TfrmSettings::SelectedLine() const {
    return static_cast<int>(
        SendMessageA(Item(idLstDirectories), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TfrmSettings::SelectLine(int index) {
    HWND list = Item(idLstDirectories);
    // The index -1 addresses all rows at once and clears the old selection. A negative index from
    // the caller therefore leaves nothing selected.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (index < 0) return;
    ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, index, FALSE);
}

// Returns the offset from firstId, not a control id, and -1 if none of the buttons is checked.
int TfrmSettings::CheckedRadio(int firstId, int count) const {
    for (int i = 0; i < count; ++i)
        if (SendMessageA(Item(firstId + i), BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
    return -1;
}

// BM_SETCHECK doesn't uncheck the neighbours as a click does, so each button is set explicitly. An
// index outside the run clears them all.
void TfrmSettings::CheckRadio(int firstId, int count, int index) {
    for (int i = 0; i < count; ++i)
        SendMessageA(Item(firstId + i), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TfrmSettings::SetSpin(int id, int upDownId, std::int32_t value, TSpinRange range) {
    // Also settles the direction: an up-down control starts with a range from 100 down to 0, where
    // the up arrow counts downwards. With Min below Max, up means more.
    SendMessageA(Item(upDownId), UDM_SETRANGE32, static_cast<WPARAM>(range.Min), static_cast<LPARAM>(range.Max));
    SetWindowTextA(Item(id), std::to_string(ClampToSpin(value, range)).c_str());
}

// Takes the id of the edit field, not of its arrows; an id other than the two size fields gets the
// range for the time.
TSpinRange TfrmSettings::RangeOf(int id) const {
    return id == idSpnMaxWidth ? FWidthRange : id == idSpnMaxHeight ? FHeightRange : kTimeRange;
}

// Starts from the text in the field, so a number typed by hand is what the arrows continue from.
// The sum passes through ClampToSpin with the field's own range before it is written back.
void TfrmSettings::StepSpin(int id, int delta) {
    const TSpinRange range = RangeOf(id);
    const std::int32_t value = ReadSpinText(WindowTextOf(Item(id)), range);
    SetWindowTextA(Item(id), std::to_string(ClampToSpin(value + delta, range)).c_str());
}

void TfrmSettings::btnAddClick() {
    // Where the picker opens: the selected line's folder, else Pictures.
    const std::vector<TDirectoryLine> listed = ReadLines();
    const int selected = SelectedLine();
    const std::string start = selected >= 0 && selected < static_cast<int>(listed.size())
                                  ? listed[static_cast<std::size_t>(selected)].Text
                                  : PicturesFolder();
    const TFolderChoice choice = PickFolder(start);
    if (!choice.Picked || choice.Path.empty()) return;

    // AddDirectoryLine works on a copy, and the change in length tells whether a line was really
    // added. If it was, it goes to the end of the list view as well; if not, no row is appended
    // and just the row at the returned index is checked.
    std::vector<TDirectoryLine> lines = listed;
    const std::size_t before = lines.size();
    const int index = AddDirectoryLine(lines, choice.Path);
    if (lines.size() > before) AppendLine(lines.back());
    ListView_SetCheckState(Item(idLstDirectories), index, TRUE);
}

// Uses the shell's file dialog in folder mode and falls back to the older folder browser if that
// object can't be created, which is also the case when COM is not initialized on this thread. A
// default-constructed result stands for no choice.
TfrmSettings::TFolderChoice TfrmSettings::PickFolder(const std::string& start) const {
    savers::ComRef<IFileOpenDialog> picker;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                picker.PutVoid())))
        return BrowseForFolder();
    FILEOPENDIALOGOPTIONS options = 0;
    // The dialog comes with options already set; they are fetched first so that the new flags are
    // added and don't replace them.
    picker->GetOptions(&options);
    picker->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
    picker->SetTitle(savers::Widen(kAddDirectoryCaption).c_str());
    if (!start.empty()) {
        savers::ComRef<IShellItem> folder;
        // If the start folder no longer exists, no item can be made for it, and the dialog opens
        // wherever it would by itself.
        if (SUCCEEDED(
                SHCreateItemFromParsingName(savers::Widen(start).c_str(), nullptr, IID_IShellItem, folder.PutVoid())))
            picker->SetFolder(folder.Get());
    }
    if (FAILED(picker->Show(FWindow))) return {};  // cancelled, or closed
    savers::ComRef<IShellItem> result;
    if (FAILED(picker->GetResult(result.Put()))) return {};
    PWSTR path = nullptr;
    TFolderChoice choice;
    // The whole path, however long, in the item's own Unicode.
    if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) choice = {true, savers::Narrow(path)};
    // The shell allocates the string and the caller frees it. CoTaskMemFree accepts null, so the
    // failed case needs no branch.
    CoTaskMemFree(path);
    return choice;
}

TfrmSettings::TFolderChoice TfrmSettings::BrowseForFolder() const {
    // The browser writes only the folder's display name here, and the structure demands room for
    // MAX_PATH characters. The full path comes from the returned item list further down.
    wchar_t chosen[MAX_PATH] = {};
    const std::wstring title = savers::Widen(kAddDirectoryTitle);
    BROWSEINFOW info{};
    info.hwndOwner = FWindow;
    info.pszDisplayName = chosen;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseCallback;
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&info);
    if (!pidl) return {};
    // Long enough for a path past 260 characters.
    std::vector<wchar_t> path(32768, L'\0');
    const BOOL ok = SHGetPathFromIDListEx(pidl, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
    // Freed right after its last use and before the result is tested, so both ways out release it.
    CoTaskMemFree(pidl);
    if (!ok || path[0] == L'\0') return {};
    return {true, savers::Narrow(path.data())};
}

// RemoveDirectoryLine alters the copy and names the row to select next, while the list view loses
// just the one row. With nothing selected the list is left alone.
void TfrmSettings::btnRemoveClick() {
    std::vector<TDirectoryLine> lines = ReadLines();
    const int selected = SelectedLine();
    const int next = RemoveDirectoryLine(lines, selected);
    if (selected < 0) return;
    SendMessageA(Item(idLstDirectories), LVM_DELETEITEM, static_cast<WPARAM>(selected), 0);
    SelectLine(next);
}

void TfrmSettings::lstDirectoriesDblClick() {
    std::vector<TDirectoryLine> lines = ReadLines();
    const int selected = SelectedLine();
    ToggleDirectoryLine(lines, selected);
    // A double click on the empty part of the list can find no row selected; the test keeps -1
    // from being used as an index.
    if (selected >= 0)
        ListView_SetCheckState(Item(idLstDirectories), selected, lines[static_cast<std::size_t>(selected)].Checked);
}

// Draws the swatch pressed in. UpdateWindow paints at once instead of waiting until the message
// queue is empty.
void TfrmSettings::pnlBackgroundColorMouseDown() {
    FSwatchDown = true;
    InvalidateRect(Item(idPnlBackgroundColor), nullptr, FALSE);
    UpdateWindow(Item(idPnlBackgroundColor));
}

// The raised edge is painted before ChooseColorA, which doesn't return until its dialog is closed;
// otherwise the swatch could still look pressed when the dialog comes up.
void TfrmSettings::pnlBackgroundColorMouseUp() {
    FSwatchDown = false;
    InvalidateRect(Item(idPnlBackgroundColor), nullptr, FALSE);
    UpdateWindow(Item(idPnlBackgroundColor));
    // Static, so the user's custom colours outlive this call and are offered again the next time,
    // for as long as the process runs.
    static COLORREF custom[16] = {};
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = FWindow;
    choose.rgbResult = FSwatchColor;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_SOLIDCOLOR;
    if (ChooseColorA(&choose)) {
        // A COLORREF uses the low 24 bits, one byte each for red, green and blue; the mask clears
        // the rest. The new colour stays in the member until OK stores it.
        FSwatchColor = choose.rgbResult & 0xFFFFFF;
        InvalidateRect(Item(idPnlBackgroundColor), nullptr, FALSE);
    }
}

void TfrmSettings::btnFontClick() {
    LOGFONTW font{};
    // A negative height asks for the size of the characters without the extra leading, which is
    // what a point size means. 12 points at 96 DPI give -(12 * 96 / 72) = -16.
    font.lfHeight = -MulDiv(FFontChoice.Size, GetDeviceCaps(savers::WindowDc(FWindow).Get(), LOGPIXELSY), 72);
    font.lfWeight = FFontChoice.Bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = FFontChoice.Italic;
    font.lfUnderline = FFontChoice.Underline;
    font.lfStrikeOut = FFontChoice.StrikeOut;
    font.lfCharSet = DEFAULT_CHARSET;
    // The face name is a fixed array of LF_FACESIZE characters including the final zero, so a
    // longer name has to be cut to fit.
    savers::CopyWholeCharacters(font.lfFaceName, LF_FACESIZE, savers::Widen(FFontChoice.Name));
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = FWindow;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    choose.rgbColors = FFontChoice.Color;
    // Everything up to here worked on local structures, so cancelling leaves FFontChoice as it
    // was.
    if (!ChooseFontW(&choose)) return;
    FFontChoice.Name = savers::Narrow(font.lfFaceName);
    // The dialog reports tenths of a point: 120 becomes 12, and 105 becomes 10 because the
    // fraction is dropped.
    FFontChoice.Size = choose.iPointSize / 10;
    // FW_BOLD is 700, so a heavier weight counts as bold and a semibold of 600 does not.
    FFontChoice.Bold = font.lfWeight >= FW_BOLD;
    FFontChoice.Italic = font.lfItalic != 0;
    FFontChoice.Underline = font.lfUnderline != 0;
    FFontChoice.StrikeOut = font.lfStrikeOut != 0;
    FFontChoice.Color = choose.rgbColors & 0xFFFFFF;
}

// A missing directory or a failed save shows a message and returns before Close, so the form stays
// open with the entries intact and the user can try again.
void TfrmSettings::btnOKClick() {
    const TSettingsDialogValues values = ReadControls();
    if (!AnyDirectoryChecked(values.Directories)) {
        ShowMessage(FWindow, kNoDirectoryMessage);
        return;
    }
    // The present settings go in along with the dialog's values. The result is kept in FSettings
    // even if saving fails, so a second OK builds on it.
    FSettings = SettingsFromDialogValues(FSettings, values);
    try {
        SaveSettings(FSettings);
    } catch (const ESettingsError& error) {
        ShowMessage(FWindow, error.what());
        return;
    }
    // Checked only after the settings are saved: the colour depth can bring up a message, but it
    // neither stops the save nor keeps the form open.
    const int bits = GetDeviceCaps(savers::WindowDc(FWindow).Get(), BITSPIXEL);
    const std::string warning = ColorDepthMessage(bits);
    if (!warning.empty()) ShowMessage(FWindow, warning);
    Close();
}

void TfrmSettings::btnCancelClick() { Close(); }

void TfrmSettings::btnAboutClick() {
    TfrmAbout about(FWindow);
    about.ShowModal();
}

// Doesn't destroy the window: the flag ends the loop in ShowModal, which does that. Hiding it
// makes the form vanish at once.
void TfrmSettings::Close() {
    FClosed = true;
    ShowWindow(FWindow, SW_HIDE);
}

LRESULT CALLBACK TfrmSettings::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<TfrmSettings*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        // Set here because messages arrive while CreateWindowExA is still running, and Handle
        // needs FWindow for them.
        form->FWindow = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    TfrmSettings* form = FormOf(hwnd);
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE, when no form is attached
    // yet; they get the default treatment.
    if (!form || form->FWindow != hwnd) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return form->Handle(msg, wParam, lParam);
}

LRESULT TfrmSettings::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // The dialog keyboard code sends this to learn which button Enter presses. A real dialog
        // box answers by itself, but this window has its own class and must name OK.
        case DM_GETDEFID: return MAKELRESULT(idOK, DC_HASDEFID);
        case WM_PAINT: {
            // tabSettings: the frame of a tab page without tabs around the groups.
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(FWindow, &ps);
            RECT frame{0, 0, ScaleToForm(FWindow, kClientWidth), ScaleToForm(FWindow, kFrameHeight)};
            DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
            EndPaint(FWindow, &ps);
            return 0;
        }
        case WM_COMMAND:
            // An lParam of 0 means that no control sent the command; one from an accelerator, for
            // instance, has 1 in the high word and not BN_CLICKED. The test also keeps out other
            // notifications, such as those from the edit fields.
            if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
                switch (LOWORD(wParam)) {
                    case idOK: btnOKClick(); return 0;
                    case idCancel: btnCancelClick(); return 0;
                    case idBtnAdd: btnAddClick(); return 0;
                    case idBtnRemove: btnRemoveClick(); return 0;
                    case idBtnFont: btnFontClick(); return 0;
                    case idBtnAbout: btnAboutClick(); return 0;
                    // The buttons are automatic, so the mark has already moved when the click is
                    // reported, and UpdateSizeControls sees the new style.
                    case idRadBouncing:
                    case idRadCentered:
                    case idRadCollage:
                    case idRadParading:
                    case idRadRandomPositions:
                    case idRadPanAndZoom: UpdateSizeControls(); break;
                    default: break;
                }
            }
            break;
        case WM_NOTIFY: {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == idLstDirectories && header->code == NM_DBLCLK) {
                lstDirectoriesDblClick();
                return 0;
            }
            // Sent before the arrows change their position, with the proposed step in iDelta. The
            // id arithmetic below requires that each up-down id is exactly one more than its
            // field's.
            if (header->code == UDN_DELTAPOS) {
                const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(lParam);
                const int edit = static_cast<int>(header->idFrom) - 1;  // the buddy's id comes just before
                StepSpin(edit, change->iDelta);
                return 1;  // the field keeps its own number
            }
            break;
        }
        // The default handling would destroy the window while the loop still runs, so the title
        // bar's close button takes the same way as Cancel.
        case WM_CLOSE: btnCancelClick(); return 0;
        default: break;
    }
    return DefWindowProcA(FWindow, msg, wParam, lParam);
}

LRESULT CALLBACK TfrmSettings::SwatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TfrmSettings* form = FormOf(GetParent(hwnd));
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT rect;
            GetClientRect(hwnd, &rect);
            // The temporary brush lives until the end of this statement, that is, until FillRect
            // has returned, and is then released. Without a form the swatch is painted black.
            FillRect(dc, &rect, savers::GdiObject<HBRUSH>(CreateSolidBrush(form ? form->FSwatchColor : 0)).Get());
            DrawEdge(dc, &rect, form && form->FSwatchDown ? BDR_SUNKENINNER : BDR_RAISEDINNER, BF_RECT);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // With the mouse captured, the button-up message arrives even if the pointer has left
            // the swatch, so it can't stay drawn as pressed. A release outside therefore opens the
            // colour dialog too.
            SetCapture(hwnd);
            if (form) form->pnlBackgroundColorMouseDown();
            return 0;
        case WM_LBUTTONUP:
            // Given back before the form's handler runs, because that handler opens a modal dialog
            // which needs the mouse for itself.
            if (GetCapture() == hwnd) ReleaseCapture();
            if (form) form->pnlBackgroundColorMouseUp();
            return 0;
        default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vistello

// The options dialog and the about box at the DPI of the prefix they run in
// (96 in the test prefix; 144 and 192 through vistello/tests/e2e/hidpi-run):
// every text, measured with its control's own font, fits its control (a
// number field the most digits it takes), every
// control lies inside the form, no two controls overlap (a group's frame
// holds its controls whole), and the form is centred on its monitor.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FormHelpers.h"
#include "SettingsDialogIds.h"
#include "formAbout.h"
#include "formSettings.h"
#include "win32/Handles.h"

namespace vistello {
namespace {

struct Finding {
    std::string control;
    std::string problem;
};

struct Inspection {
    const char* formClass = nullptr;
    // The about box's title is two labels set close on purpose.
    bool checkOverlaps = false;
    // Controls that must be on the form, with their texts.
    std::vector<std::pair<int, std::string>> required;
    bool done = false;
    int dpi = 0;
    std::vector<Finding> findings;
    int checked = 0;
    struct Placed {
        std::string name;
        RECT rect;
        bool frame;
    };
    std::vector<Placed> placed;
};

Inspection* g_inspection = nullptr;

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// What the control shows: the mnemonic's ampersand takes no room.
std::string Shown(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

SIZE Measure(HWND control, const std::string& text) {
    SIZE size{0, 0};
    const savers::WindowDc dc(control);
    const savers::SelectedObject font(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

BOOL CALLBACK InspectChild(HWND child, LPARAM form) {
    Inspection& in = *g_inspection;
    const auto scaled = [&](int pixels) { return MulDiv(pixels, in.dpi, 96); };
    const std::string cls = ClassOf(child);
    const std::string text = Shown(WindowTextOf(child));
    const std::string name = cls + " \"" + text + "\"";
    RECT r{}, client{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(form), reinterpret_cast<POINT*>(&r), 2);
    GetClientRect(reinterpret_cast<HWND>(form), &client);
    if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
        in.findings.push_back({name, "lies outside the form"});
    const LONG kindOf = GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK;
    // An up-down button sits on its field's edge by design.
    if (IsWindowVisible(child) && r.right > r.left && r.bottom > r.top && cls != UPDOWN_CLASSA)
        in.placed.push_back({name, r, cls == "Button" && kindOf == BS_GROUPBOX});
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    int room = width;
    std::vector<std::string> texts{text};
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    if (cls == "Button") {
        const LONG kind = style & BS_TYPEMASK;
        if (kind == BS_GROUPBOX)
            room = width - scaled(2 * 8);  // the frame's line on each side of the caption
        else if (kind == BS_AUTORADIOBUTTON || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_CHECKBOX)
            room = width - scaled(13 + 4);  // the box and the gap after it
        else
            room = width - scaled(2 * 3);  // the push button's edges
    } else if (cls == "ComboBox") {
        room = width - GetSystemMetrics(SM_CXVSCROLL) - scaled(2 * 3);
        texts.clear();
        const int count = static_cast<int>(SendMessageA(child, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char item[256] = {};
            SendMessageA(child, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            texts.push_back(item);
        }
    } else if (cls == "Edit") {
        // A field holds as many of its widest digit as its limit allows, in
        // the rectangle it draws text in (inside its border and margins).
        const int limit = static_cast<int>(SendMessageA(child, EM_GETLIMITTEXT, 0, 0));
        if (limit <= 0 || limit > 16) return TRUE;  // free text: nothing to hold
        RECT format{};
        SendMessageA(child, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        room = format.right - format.left;
        std::string widest = "0";
        for (char digit = '1'; digit <= '9'; ++digit)
            if (Measure(child, std::string(1, digit)).cx > Measure(child, widest).cx) widest.assign(1, digit);
        texts = {std::string(static_cast<std::size_t>(limit), widest[0])};
    } else if (cls != "Static") {
        return TRUE;  // lists, the swatch: no caption of their own
    }
    for (const std::string& t : texts) {
        if (t.empty()) continue;
        const SIZE size = Measure(child, t);
        ++in.checked;
        if (size.cx > room)
            in.findings.push_back(
                {name, "\"" + t + "\" needs " + std::to_string(size.cx) + " pixels, has " + std::to_string(room)});
        if (cls != "ComboBox" && size.cy > height)
            in.findings.push_back({name, "text " + std::to_string(size.cy) + " high in " + std::to_string(height)});
    }
    return TRUE;
}

void CALLBACK Inspect(HWND, UINT, UINT_PTR timer, DWORD) {
    Inspection& in = *g_inspection;
    HWND form = FindWindowA(in.formClass, nullptr);
    if (!form || !IsWindowVisible(form)) return;
    KillTimer(nullptr, timer);
    in.dpi = FormDpi(form);
    for (const auto& [id, text] : in.required)
        if (!GetDlgItem(form, id) || WindowTextOf(GetDlgItem(form, id)) != text)
            in.findings.push_back({"\"" + text + "\"", "is missing"});
    EnumChildWindows(form, InspectChild, reinterpret_cast<LPARAM>(form));
    // Two frames, or two controls, never share a pixel; a control that
    // touches a frame lies wholly inside it.
    for (std::size_t i = 0; in.checkOverlaps && i < in.placed.size(); ++i)
        for (std::size_t j = i + 1; j < in.placed.size(); ++j) {
            const auto& a = in.placed[i];
            const auto& b = in.placed[j];
            RECT common{};
            if (!IntersectRect(&common, &a.rect, &b.rect)) continue;
            if (a.frame != b.frame) {
                const RECT& inner = a.frame ? b.rect : a.rect;
                if (EqualRect(&common, &inner)) continue;
            }
            in.findings.push_back({a.name, "overlaps " + b.name});
        }
    // Centred on its monitor.
    RECT r{};
    GetWindowRect(form, &r);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &info);
    const int dx = (r.left + r.right) - (info.rcMonitor.left + info.rcMonitor.right);
    const int dy = (r.top + r.bottom) - (info.rcMonitor.top + info.rcMonitor.bottom);
    if (dx < -2 || dx > 2 || dy < -2 || dy > 2)
        in.findings.push_back(
            {"form", "not centred on its monitor: off by " + std::to_string(dx / 2) + ", " + std::to_string(dy / 2)});
    in.done = true;
    PostMessageA(form, WM_CLOSE, 0, 0);
}

void ExpectFits(Inspection& in) {
    g_inspection = &in;
    SetTimer(nullptr, 0, 100, Inspect);
}

void Report(const Inspection& in) {
    ASSERT_TRUE(in.done) << "the form never showed";
    EXPECT_EQ(in.dpi, PrimaryMonitorDpi());
    EXPECT_GT(in.checked, 0);
    for (const Finding& f : in.findings) ADD_FAILURE() << "at " << in.dpi << " dpi: " << f.control << " " << f.problem;
    std::printf("%d texts measured at %d dpi\n", in.checked, in.dpi);
}

class DialogFit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As the saver's manifest declares: per-monitor aware, so the forms
        // see the monitor's real DPI.
        using SetContextFn = BOOL(WINAPI*)(HANDLE);
        const auto setContext = reinterpret_cast<SetContextFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext")));
        if (!setContext || !setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) SetProcessDPIAware();
        INITCOMMONCONTROLSEX controls{sizeof controls,
                                      ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS | ICC_TAB_CLASSES};
        InitCommonControlsEx(&controls);
    }
};

TEST_F(DialogFit, OptionsDialog) {
    Inspection in;
    in.formClass = kSettingsClass;
    in.checkOverlaps = true;
    in.required = {{idChkIncludeSubfolders, "Include subfolders"},
                   {idChkAllPictureTypes, "All picture types Windows can open"},
                   {idChkEveryMonitor, "Show pictures on every monitor"},
                   {idRadPanAndZoom, "Pan and Zoom"},
                   {idChkNeverRepeat, "Show every picture once before any repeats"},
                   {idChkKeysControlShow, "Keys control the show"},
                   {idChkCaptionDate, "Date taken"},
                   {idChkCaptionPlace, "Place"},
                   {idChkCaptionTitle, "Title"},
                   {idChkCaptionFolder, "Album (folder)"},
                   {idLblMinimumRating, "Only pictures rated at least"},
                   {idLblMinimumRatingStars, "stars (0: every picture)"}};
    ExpectFits(in);
    TfrmSettings form(nullptr);
    form.ShowModal();
    Report(in);
}

TEST_F(DialogFit, AboutBox) {
    Inspection in;
    in.formClass = kAboutClass;
    ExpectFits(in);
    TfrmAbout about(nullptr);
    about.ShowModal();
    Report(in);
}

}  // namespace
}  // namespace vistello

// The configuration dialog as the user sees it at the system's DPI: every
// label's text fits its control in the control's own font, the font is a
// TrueType one (sharp at any size), the slider's ends are labelled and the
// dialog stands centred on its monitor. PUZZLE_TEST_DPI names the DPI the
// prefix was set up with, so a run that did not get it fails instead of
// passing at 96.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ConfigDlg.h"
#include "resource.h"
#include "win32/Handles.h"

namespace puzzle {
namespace {

struct Label {
    int id;
    std::wstring text;
    RECT client;
    SIZE textSize;
    bool trueType;
    bool button;
};

struct Seen {
    int dpi = 0;
    RECT window{};
    RECT work{};
    std::vector<Label> labels;
};

HWND g_dialog = nullptr;
Seen g_seen;

Label Inspect(HWND control, int id, bool button) {
    Label l{id, {}, {}, {}, false, button};
    wchar_t text[256] = {};
    GetWindowTextW(control, text, 256);
    l.text = text;
    GetClientRect(control, &l.client);
    const savers::WindowDc controlDc(control);
    const HDC dc = controlDc.Get();
    const savers::SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    // As the control draws it: "&" marks a mnemonic in both kinds.
    DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
    l.textSize = SIZE{r.right - r.left, r.bottom - r.top};
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    l.trueType = (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
    return l;
}

void CALLBACK LookAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    g_seen.dpi = GetDeviceCaps(savers::WindowDc().Get(), LOGPIXELSY);
    GetWindowRect(g_dialog, &g_seen.window);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(g_dialog, MONITOR_DEFAULTTONEAREST), &info);
    g_seen.work = info.rcWork;
    for (int id : {IDC_VERSION, IDC_NOTICE, IDC_SLOW, IDC_FAST})
        g_seen.labels.push_back(Inspect(GetDlgItem(g_dialog, id), id, false));
    for (int id : {IDOK, IDCANCEL, IDC_HOME_PAGE}) g_seen.labels.push_back(Inspect(GetDlgItem(g_dialog, id), id, true));
    EndDialog(g_dialog, IDCANCEL);
}

TEST(ConfigDialogLayout, EveryLabelFitsItsControlAndTheDialogIsCentredOnItsMonitor) {
    CConfigDlg dlg;
    const INT_PTR result = dlg.DoModal(GetModuleHandleW(nullptr), [](HWND d) {
        g_dialog = d;
        SetTimer(nullptr, 0, 300, LookAndClose);
    });
    ASSERT_EQ(result, IDCANCEL);
    if (const char* dpi = std::getenv("PUZZLE_TEST_DPI")) {
        ASSERT_EQ(g_seen.dpi, std::atoi(dpi)) << "the prefix does not have the DPI the test was set up for";
    }
    const int scale = g_seen.dpi;  // pixels per inch; 96 is 100 %

    ASSERT_EQ(g_seen.labels.size(), 7u);
    for (const Label& l : g_seen.labels) {
        SCOPED_TRACE(std::string(l.text.begin(), l.text.end()) + " at " + std::to_string(scale) + " dpi");
        EXPECT_FALSE(l.text.empty());
        EXPECT_TRUE(l.trueType) << "a bitmap font is blurred or jagged when scaled";
        // A push button draws its text inside its border and focus frame.
        const int margin = l.button ? 8 * scale / 96 : 0;
        EXPECT_LE(l.textSize.cx + margin, l.client.right)
            << "text " << l.textSize.cx << " px, control " << l.client.right << " px";
        EXPECT_LE(l.textSize.cy, l.client.bottom);
    }
    // The two ends of the slider say which is which: slow on the left.
    EXPECT_EQ(g_seen.labels[2].text, L"Slow");
    EXPECT_EQ(g_seen.labels[3].text, L"Fast");

    const RECT& w = g_seen.window;
    const RECT& a = g_seen.work;
    EXPECT_NEAR((w.left + w.right) / 2, (a.left + a.right) / 2, 1);
    EXPECT_NEAR((w.top + w.bottom) / 2, (a.top + a.bottom) / 2, 1);
    // The dialog grows with the DPI: 186 dialog units are far more than 186 pixels at 200 %.
    EXPECT_GT(w.right - w.left, 186 * scale / 96);
}

}  // namespace
}  // namespace puzzle

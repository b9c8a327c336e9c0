// winctl: works the controls of another program's window, for end-to-end
// tests. A control is named by its id (a number, or "ID/CLASS" where nested
// controls share an id) or by its text without the '&' of its mnemonic, in
// any letter case. A window (WINDOW below) is named
//   @PROGRAM.exe        by its process: the program's main window, the
//                       visible top-level window no other window owns
//   @PROGRAM.exe>TITLE  the program's dialog (class #32770) with that title
//                       that another window owns: its message boxes and
//                       common dialogs, never its main window, even when
//                       they share its title
//   TITLE               any visible top-level window with that exact title
// With several such windows, the first that has the control counts.
//
//   winctl list WINDOW              one line per control: id, class, text
//                                   (line breaks as \n), checked
//   winctl count WINDOW             how many such windows there are now
//   winctl click WINDOW CONTROL     posts a click (the window may go modal)
//   winctl settext WINDOW CONTROL TEXT
//   winctl gettext WINDOW CONTROL
//   winctl type WINDOW CONTROL TEXT posts TEXT to the control as typed
//                                   characters (WM_CHAR), for characters no
//                                   key on the X keyboard gives
//   winctl select WINDOW CONTROL ITEM  selects a combo box item by its text
//                                      and tells the window, as a user's
//                                      choice would
//   winctl drop WINDOW PATH         drops a file on the window (WM_DROPFILES
//                                   with the file list in its process)
//   winctl dropwait WINDOW PATH CONTROL [SECONDS]
//                                   drops PATH, then waits until CONTROL's
//                                   text is PATH; prints the milliseconds that
//                                   took and the longest the window took to
//                                   answer meanwhile (asked every 20 ms)
//   winctl fit WINDOW [FACE POINTS] measures the text of every label, button,
//                                   check box, radio button and group box in
//                                   its font: one line per control with id,
//                                   class, text, the width and height the text
//                                   needs and has in pixels, and 1 when it
//                                   fits. The control's own font when this
//                                   process can read it, else FACE at POINTS
//                                   (the dialog's font) at the screen's DPI.
//
// Exit status 0, or 1 with the reason on standard error.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "win32/Handles.h"

namespace {

std::wstring Plain(std::wstring text) {
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'&') out += static_cast<wchar_t>(towlower(c));
    return out;
}

// Every message to the other program has a bound, so a busy or hung
// window cannot hang a test.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 3000, &result);
    return static_cast<LRESULT>(result);
}

std::wstring TextOf(HWND window) {
    wchar_t text[4096] = {};
    Send(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string Utf8(const std::wstring& text) {
    std::string out(text.size() * 4 + 1, '\0');
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// The file name of the program that made the window, in lower case.
std::wstring ProgramOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const savers::KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = static_cast<DWORD>(std::size(path));
    const bool named = QueryFullProcessImageNameW(process.Get(), 0, path, &size);
    if (!named) return {};
    const std::wstring full(path, size);
    return Plain(full.substr(full.find_last_of(L"\\/") + 1));
}

// What a WINDOW argument names (see the top of this file).
struct WindowName {
    std::wstring program;  // empty: by title alone
    bool owned = false;
    std::wstring title;

    explicit WindowName(const std::wstring& name) {
        if (name.empty() || name[0] != L'@') {
            title = name;
            return;
        }
        const std::size_t mark = name.find(L'>');
        program = Plain(name.substr(1, mark == std::wstring::npos ? std::wstring::npos : mark - 1));
        if (mark != std::wstring::npos) {
            owned = true;
            title = name.substr(mark + 1);
        }
    }

    bool Matches(HWND w) const {
        if (!IsWindowVisible(w)) return false;
        if (program.empty()) return TextOf(w) == title;
        if (ProgramOf(w) != program) return false;
        const bool hasOwner = GetWindow(w, GW_OWNER) != nullptr;
        if (!owned) return !hasOwner;
        return hasOwner && ClassOf(w) == L"#32770" && TextOf(w) == title;
    }
};

// Every window that name gives, topmost first.
std::vector<HWND> FindTopLevel(const WindowName& name) {
    struct Search {
        const WindowName* name;
        std::vector<HWND> found;
    } search{&name, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (s->name->Matches(w)) s->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// "ID", "ID/CLASS" (for controls nested under one id) or a text.
HWND FindControl(HWND parent, const std::wstring& name) {
    wchar_t* end = nullptr;
    const long id = std::wcstol(name.c_str(), &end, 10);
    const bool byId = !name.empty() && (*end == L'\0' || *end == L'/');
    const std::wstring wantedClass = byId && *end == L'/' ? Plain(end + 1) : std::wstring();
    for (HWND child : Children(parent)) {
        if (!byId ? Plain(TextOf(child)) == Plain(name)
                  : GetDlgCtrlID(child) == id && (wantedClass.empty() || Plain(ClassOf(child)) == wantedClass))
            return child;
    }
    return nullptr;
}

// Line breaks shown as \n, so one control stays on one line.
std::wstring OneLine(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\n')
            out += L"\\n";
        else if (c != L'\r')
            out += c;
    }
    return out;
}

// The text of one control measured in its font, against the room it has.
struct Fit {
    SIZE need{}, room{};
    bool measured = false;
};

Fit Measure(HWND control, const std::wstring& face, int points) {
    Fit fit;
    const std::wstring kind = Plain(ClassOf(control));
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const std::wstring text = TextOf(control);
    if (text.empty() || (kind != L"static" && kind != L"button")) return fit;
    if (kind == L"static" && (style & SS_TYPEMASK) > SS_RIGHT && (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP &&
        (style & SS_TYPEMASK) != SS_SIMPLE)
        return fit;  // pictures, frames, owner-drawn
    RECT client;
    GetClientRect(control, &client);
    const savers::WindowDc screen;
    const HDC dc = screen.Get();
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    LOGFONTW logFont{};
    const HFONT own = reinterpret_cast<HFONT>(Send(control, WM_GETFONT));
    if (!own || !GetObjectW(own, sizeof logFont, &logFont)) {
        logFont = LOGFONTW{};
        logFont.lfHeight = -MulDiv(points, dpi, 72);
        logFont.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
    }
    const savers::GdiObject<HFONT> font(CreateFontIndirectW(&logFont));
    const savers::SelectedObject selected(dc, font.Get());
    fit.room = {client.right, client.bottom};
    UINT format = DT_CALCRECT | DT_EXPANDTABS;
    if (kind == L"static") {
        const bool wraps = (style & SS_TYPEMASK) <= SS_RIGHT;
        format |= wraps ? DT_WORDBREAK : DT_SINGLELINE;
    } else {
        format |= DT_SINGLELINE;
        const LONG type = style & BS_TYPEMASK;
        const int scaled = MulDiv(1, dpi, 96);
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
            type == BS_3STATE || type == BS_AUTO3STATE)
            fit.room.cx -= 13 * scaled + 4 * scaled;  // the box and the gap after it
        else if (type == BS_GROUPBOX)
            fit.room.cx -= 16 * scaled;  // the frame's corners either side
        else
            fit.room.cx -= 6 * scaled;  // the button's edges
    }
    RECT box{0, 0, fit.room.cx, 0};
    DrawTextW(dc, text.c_str(), -1, &box, format);
    fit.need = {box.right, box.bottom};
    if (format & DT_SINGLELINE) fit.room.cy = std::max<LONG>(fit.room.cy, fit.need.cy);
    fit.measured = true;
    return fit;
}

// Drops a file on the window: WM_DROPFILES with the file list in the
// window's own process, where the receiver's DragQueryFile reads it.
bool Drop(HWND window, const std::wstring& path) {
    const std::size_t size = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    std::vector<char> block(size, 0);
    auto* drop = reinterpret_cast<DROPFILES*>(block.data());
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(path.begin(), path.end(), reinterpret_cast<wchar_t*>(block.data() + sizeof(DROPFILES)));
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const savers::KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid));
    void* remote =
        process ? VirtualAllocEx(process.Get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE) : nullptr;
    if (!remote || !WriteProcessMemory(process.Get(), remote, block.data(), size, nullptr)) return false;
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
    return true;
}

int Fail(const char* what, const std::wstring& name) {
    std::fprintf(stderr, "winctl: %s: %s\n", what, Utf8(name).c_str());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetProcessDPIAware();  // measures in the screen's pixels, as the windows it looks at
    if (argc < 3) return Fail("usage", L"winctl list|count|click|settext|gettext|select WINDOW [CONTROL [TEXT]]");
    const std::wstring command = argv[1];
    const WindowName name(argv[2]);
    if (command == L"count") {
        std::printf("%d\n", static_cast<int>(FindTopLevel(name).size()));
        return 0;
    }
    std::vector<HWND> windows;
    for (int i = 0; i < 100 && windows.empty(); ++i) {  // up to 10 s for it to appear
        windows = FindTopLevel(name);
        if (windows.empty()) Sleep(100);
    }
    if (windows.empty()) return Fail("no window", argv[2]);
    if (command == L"list") {
        for (HWND window : windows) {
            for (HWND child : Children(window)) {
                std::printf("%d\t%s\t%s\t%d\n", GetDlgCtrlID(child), Utf8(ClassOf(child)).c_str(),
                            Utf8(OneLine(TextOf(child))).c_str(), static_cast<int>(Send(child, BM_GETCHECK)));
            }
        }
        return 0;
    }
    if (command == L"fit") {
        const std::wstring face = argc >= 5 ? argv[3] : L"MS Shell Dlg 2";
        const int points = argc >= 5 ? _wtoi(argv[4]) : 8;
        for (HWND window : windows) {
            for (HWND child : Children(window)) {
                const Fit fit = Measure(child, face, points);
                if (!fit.measured) continue;
                const bool fits = fit.need.cx <= fit.room.cx && fit.need.cy <= fit.room.cy;
                std::printf("%d\t%s\t%s\t%ld\t%ld\t%ld\t%ld\t%d\n", GetDlgCtrlID(child), Utf8(ClassOf(child)).c_str(),
                            Utf8(OneLine(TextOf(child))).c_str(), fit.need.cx, fit.room.cx, fit.need.cy, fit.room.cy,
                            fits ? 1 : 0);
            }
        }
        return 0;
    }
    if ((command == L"drop" || command == L"dropwait") && argc >= 4) {
        if (!Drop(windows[0], argv[3])) return Fail("cannot drop", argv[3]);
        if (command == L"drop") return 0;
        HWND control = argc >= 5 ? FindControl(windows[0], argv[4]) : nullptr;
        if (!control) return Fail("no control", argc >= 5 ? argv[4] : L"");
        const DWORD limit = (argc >= 6 ? _wtoi(argv[5]) : 60) * 1000u;
        const DWORD start = GetTickCount();
        DWORD longest = 0;
        for (;;) {
            const DWORD asked = GetTickCount();
            const bool shown = TextOf(control) == argv[3];
            longest = std::max(longest, GetTickCount() - asked);
            if (shown) break;
            if (GetTickCount() - start > limit) return Fail("not shown in time", argv[3]);
            Sleep(20);
        }
        std::printf("shown after %lu ms, longest answer %lu ms\n", GetTickCount() - start, longest);
        return 0;
    }
    if (argc < 4) return Fail("no control named", command);
    HWND control = nullptr;
    for (HWND window : windows)
        if (!control) control = FindControl(window, argv[3]);
    if (!control) return Fail("no control", argv[3]);
    if (command == L"click") {
        PostMessageW(control, BM_CLICK, 0, 0);
        return 0;
    }
    if (command == L"gettext") {
        std::printf("%s\n", Utf8(TextOf(control)).c_str());
        return 0;
    }
    if (argc < 5) return Fail("no text for", command);
    if (command == L"type") {
        for (const wchar_t* c = argv[4]; *c; ++c) PostMessageW(control, WM_CHAR, *c, 1);
        return 0;
    }
    if (command == L"settext") {
        Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
        return 0;
    }
    if (command == L"select") {
        const LRESULT count = Send(control, CB_GETCOUNT);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t item[512] = {};
            if (Send(control, CB_GETLBTEXTLEN, i) >= 512) continue;
            Send(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            if (Plain(item) != Plain(argv[4])) continue;
            Send(control, CB_SETCURSEL, i);
            Send(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
            return 0;
        }
        return Fail("no such item", argv[4]);
    }
    return Fail("unknown command", command);
}

// winctl: works the controls of another program's window, for end-to-end
// tests. A window is named by its exact title; a control by its id (a
// number, or "ID/CLASS" where nested controls share an id) or by its text
// without the '&' of its mnemonic, in any letter case.
// With several windows of that title (a message box shares its owner's), the
// first that has the control counts.
//
//   winctl list TITLE               one line per control: id, class, text
//                                   (line breaks as \n), checked
//   winctl click TITLE CONTROL      posts a click (the window may go modal)
//   winctl settext TITLE CONTROL TEXT
//   winctl gettext TITLE CONTROL
//   winctl select TITLE CONTROL ITEM   selects a combo box item by its text
//                                      and tells the window, as a user's
//                                      choice would
//   winctl drop TITLE PATH          drops a file on the window (WM_DROPFILES
//                                   with the file list in its process)
//
// Exit status 0, or 1 with the reason on standard error.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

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

// Every visible top-level window with that title, topmost first.
std::vector<HWND> FindTopLevel(const std::wstring& title) {
    struct Search {
        const std::wstring* title;
        std::vector<HWND> found;
    } search{&title, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (IsWindowVisible(w) && TextOf(w) == *s->title) s->found.push_back(w);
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

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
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

int Fail(const char* what, const std::wstring& name) {
    std::fprintf(stderr, "winctl: %s: %s\n", what, Utf8(name).c_str());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Fail("usage", L"winctl list|click|settext|gettext|select TITLE [CONTROL [TEXT]]");
    const std::wstring command = argv[1];
    std::vector<HWND> windows;
    for (int i = 0; i < 100 && windows.empty(); ++i) {  // up to 10 s for it to appear
        windows = FindTopLevel(argv[2]);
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
    if (command == L"drop" && argc >= 4) {
        // The file list goes into the window's own process, where the
        // receiver's DragQueryFile reads it.
        const std::wstring path = argv[3];
        const std::size_t size = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
        std::vector<char> block(size, 0);
        auto* drop = reinterpret_cast<DROPFILES*>(block.data());
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::copy(path.begin(), path.end(), reinterpret_cast<wchar_t*>(block.data() + sizeof(DROPFILES)));
        DWORD pid = 0;
        GetWindowThreadProcessId(windows[0], &pid);
        HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
        void* remote =
            process ? VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE) : nullptr;
        if (!remote || !WriteProcessMemory(process, remote, block.data(), size, nullptr))
            return Fail("cannot drop", path);
        CloseHandle(process);
        PostMessageW(windows[0], WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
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

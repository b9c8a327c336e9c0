// Helper for the slideshow's end-to-end tests: looks at Windows-side state
// that the X display does not show.
//
//   saverprobe tray SECONDS
//       Makes sure a "Shell_TrayWnd" window exists (creates a visible one when
//       the system has none), prints "created=0|1", then prints
//       "visible=0|1" at once and whenever the window's visibility changes.
//   saverprobe text TITLE PART SECONDS
//       Waits for a visible top-level window titled TITLE with a child window
//       whose text contains PART; prints "found" and exits 0, else exits 1.
//   saverprobe window CLASS
//       Prints "exstyle=N visible=0|1" of the first window of that class;
//       exits 1 when there is none.
//   saverprobe screensave CLASS
//       Sends that window the system's request to start a screen saver
//       (WM_SYSCOMMAND, SC_SCREENSAVE) and prints "result=N".
//   saverprobe longdate YEAR MONTH DAY
//       Prints the day in the user's long date format (UTF-8).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TextSearch {
    const char* part;
    bool found;
};

BOOL CALLBACK CheckChild(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<TextSearch*>(data);
    char text[1024] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::strstr(text, search->part)) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

struct TopSearch {
    const char* title;
    const char* part;
    bool found;
};

BOOL CALLBACK CheckTop(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TopSearch*>(data);
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    if (!IsWindowVisible(window) || std::strcmp(title, search->title) != 0) return TRUE;
    TextSearch inner{search->part, false};
    EnumChildWindows(window, CheckChild, reinterpret_cast<LPARAM>(&inner));
    if (inner.found) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

int FindText(const char* title, const char* part, int seconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    do {
        TopSearch search{title, part, false};
        EnumWindows(CheckTop, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            std::printf("found\n");
            std::fflush(stdout);
            return 0;
        }
        Sleep(100);
    } while (static_cast<int>(end - GetTickCount()) > 0);
    return 1;
}

int WatchTray(int seconds) {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    const bool created = tray == nullptr;
    if (created) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "Shell_TrayWnd";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        RegisterClassA(&wc);
        tray = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, nullptr,
                               nullptr, wc.hInstance, nullptr);
    }
    // Wine's desktop keeps its task bar hidden until something shows it; the
    // watch starts from a visible one, as Windows has.
    if (!IsWindowVisible(tray)) ShowWindowAsync(tray, SW_SHOWNOACTIVATE);
    std::printf("created=%d\n", created ? 1 : 0);
    std::fflush(stdout);
    int shown = -1;
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (static_cast<int>(end - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        const int now = IsWindowVisible(tray) ? 1 : 0;
        if (now != shown) {
            shown = now;
            std::printf("visible=%d\n", now);
            std::fflush(stdout);
        }
        Sleep(20);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::strcmp(argv[1], "window") == 0 || std::strcmp(argv[1], "screensave") == 0)) {
        HWND window = FindWindowA(argv[2], nullptr);
        if (!window) return 1;
        if (argv[1][0] == 'w') {
            std::printf("exstyle=%lu visible=%d\n", static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)),
                        IsWindowVisible(window) ? 1 : 0);
        } else {
            std::printf("result=%ld\n", static_cast<long>(SendMessageA(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0)));
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "tray") == 0) return WatchTray(std::atoi(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "text") == 0) {
        return FindText(argv[2], argv[3], std::atoi(argv[4]));
    }
    if (argc == 5 && std::strcmp(argv[1], "longdate") == 0) {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(std::atoi(argv[2]));
        st.wMonth = static_cast<WORD>(std::atoi(argv[3]));
        st.wDay = static_cast<WORD>(std::atoi(argv[4]));
        FILETIME ft;  // fills in the day of the week
        if (SystemTimeToFileTime(&st, &ft)) FileTimeToSystemTime(&ft, &st);
        wchar_t wide[128];
        char text[512];
        if (!GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, wide, 128, nullptr) ||
            !WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr))
            return 1;
        std::printf("%s\n", text);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: saverprobe tray SECONDS | text TITLE PART SECONDS | window CLASS | screensave CLASS | "
                 "longdate YEAR MONTH DAY\n");
    return 2;
}

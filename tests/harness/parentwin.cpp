// parentwin: a stand-in for the display settings' preview box.
//
//   parentwin.exe WIDTH HEIGHT [--destroy-after MS] [--wait-child MS] [COMMAND ARGS...]
//
// Opens a window whose client area is WIDTH x HEIGHT, prints "hwnd=N" (the
// handle in decimal) on standard output, and starts COMMAND with every
// "%HWND%" in its arguments replaced by that number. The window is destroyed
// after --destroy-after milliseconds, or when the line "destroy" arrives on
// standard input. Then it waits up to --wait-child milliseconds (default 5000)
// for the command and prints "child-exit=CODE", or "child-exit=timeout" after
// ending a child that outlived its window. Exit status 0, or 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

HWND g_window = nullptr;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_TIMER:
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

DWORD WINAPI WatchStdin(LPVOID) {
    std::string line;
    char c;
    DWORD got = 0;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(in, &c, 1, &got, nullptr) && got == 1) {
        if (c != '\n') {
            if (c != '\r') line += c;
            continue;
        }
        if (line == "destroy") {
            PostMessageA(g_window, WM_CLOSE, 0, 0);
            return 0;
        }
        line.clear();
    }
    return 0;
}

std::string QuoteArg(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: parentwin WIDTH HEIGHT [--destroy-after MS] [--wait-child MS] [COMMAND...]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    int destroyAfter = 0;
    int waitChild = 5000;
    int i = 3;
    for (; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--destroy-after")
            destroyAfter = std::atoi(argv[i + 1]);
        else if (opt == "--wait-child")
            waitChild = std::atoi(argv[i + 1]);
        else
            break;
    }
    if (width <= 0 || height <= 0) return 2;

    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "SaverHarnessParent";
    RegisterClassA(&wc);
    RECT r{0, 0, width, height};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    AdjustWindowRect(&r, style, FALSE);
    g_window = CreateWindowA("SaverHarnessParent", "Preview parent", style, 40, 40, r.right - r.left, r.bottom - r.top,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!g_window) return 2;
    ShowWindow(g_window, SW_SHOW);
    UpdateWindow(g_window);
    const std::string handle = std::to_string(reinterpret_cast<UINT_PTR>(g_window));
    std::printf("hwnd=%s\n", handle.c_str());
    std::fflush(stdout);

    PROCESS_INFORMATION child{};
    if (i < argc) {
        std::string command;
        for (int a = i; a < argc; ++a) {
            std::string arg;
            for (const char* p = argv[a]; *p;) {
                if (std::strncmp(p, "%HWND%", 6) == 0) {
                    arg += handle;
                    p += 6;
                } else {
                    arg += *p++;
                }
            }
            if (!command.empty()) command += ' ';
            command += QuoteArg(arg);
        }
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &child)) {
            std::printf("child-start-failed=%lu\n", GetLastError());
            std::fflush(stdout);
        }
    }
    if (destroyAfter > 0) SetTimer(g_window, 1, static_cast<UINT>(destroyAfter), nullptr);
    CreateThread(nullptr, 0, WatchStdin, nullptr, 0, nullptr);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::printf("destroyed\n");
    std::fflush(stdout);

    if (child.hProcess) {
        if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(waitChild)) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(child.hProcess, &code);
            std::printf("child-exit=%lu\n", code);
        } else {
            TerminateProcess(child.hProcess, 99);
            std::printf("child-exit=timeout\n");
        }
        std::fflush(stdout);
    }
    return 0;
}

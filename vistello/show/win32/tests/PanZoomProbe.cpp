// Runs a Pan and Zoom show full screen over the pictures of one folder, for
// trying the style and timing it without the saver's settings:
//   panzoom_probe.exe FOLDER DISPLAY_SECONDS [BACKGROUND_RRGGBB]
// Any key or click ends it; it prints the frames shown a second. A display
// time of 0 shows nothing: a plain window, to time Wine's own cost of input
// and exit beside the show's.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PanZoomShow.h"
#include "win32/Handles.h"

namespace {

// Ends the program in steps: a key or click destroys the window, WM_DESTROY posts the quit
// message, and that makes GetMessageA return 0 in main's loop.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: DestroyWindow(window); return 0;
        // Claims the background is erased, so the system paints nothing over the frames.
        case WM_ERASEBKGND: return 1;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: panzoom_probe FOLDER DISPLAY_SECONDS [BACKGROUND_RRGGBB]\n");
        return 2;
    }
    const std::string folder = argv[1];
    vistello::TPictureList list;
    WIN32_FIND_DATAA found;
    const savers::FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (search) {
        do {
            // FindFirstFileA has already filled in the first entry, hence the loop that tests at
            // its end. Directories, "." and ".." among them, are skipped; other files are listed
            // whatever their type.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) list.push_back(folder + "\\" + found.cFileName);
        } while (FindNextFileA(search.Get(), &found));
    }
    // The search gives names in the file system's order; sorting makes runs over the same folder
    // comparable. The order is by bytes, so "B" comes before "a".
    std::sort(list.begin(), list.end());
    const unsigned rgb = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 16)) : 0;

    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PanZoomProbe";
    RegisterClassA(&wc);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "PanZoomProbe", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                  height, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(window);

    vistello::TPanZoomOptions options;
    // RGB puts red in the low byte, so the argument's bytes change places: FF8000 becomes RGB(255,
    // 128, 0). Without the argument the background is black.
    options.Background = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    // atoi gives 0 for text that is no number, which leads to the plain window below.
    options.DisplaySeconds = std::atoi(argv[2]);
    options.CaptionStyle = vistello::csFileNameOnly;
    options.FontSize = 18;
    // The clock starts before the show is built and is read after it is destroyed, so the printed
    // rate includes loading and stopping, not just the drawing.
    const auto start = std::chrono::steady_clock::now();
    long long frames = 0;
    MSG message;
    if (options.DisplaySeconds <= 0) {
        std::printf("ready %d x %d, plain\n", width, height);
        // Output to a pipe is buffered; the flush lets a waiting script see "ready" before it
        // sends input.
        std::fflush(stdout);
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        return 0;
    }
    {
        vistello::TPanZoomShow show(window, width, height, options, list, 1);
        std::printf("ready %d x %d, %zu pictures\n", width, height, list.size());
        std::fflush(stdout);
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Read before Stop, so the count covers the frames shown up to the end of the message
        // loop.
        frames = show.FramesShown();
        const auto stopping = std::chrono::steady_clock::now();
        const bool ended = show.Stop(2500, true);
        std::printf("stopped in %.0f ms%s\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopping).count(),
                    ended ? "" : " (not ended)");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("frames %lld in %.2f s: %.1f a second\n", frames, seconds, frames / seconds);
    return 0;
}

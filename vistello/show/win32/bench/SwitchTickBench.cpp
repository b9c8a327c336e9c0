// Times the slideshow's picture switch under Wine (or on Windows): how long
// the switch timer's tick keeps the window's thread, and how long from the
// tick until the new picture is on screen. The window's show is the saver's
// own (MakeMonitorShow); the style is Collage unless --style gives another
// (the settings' Display Style number).
//
//   switch_tick_bench.exe [--switches N] [--interval MS] [--style N] PICTURE...
//
// --interval is rounded up to whole seconds, as the settings' display time
// is. Run by run-switch-bench.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MonitorShow.h"

using namespace vistello;

namespace {

constexpr UINT kReady = WM_APP + 1;
constexpr UINT_PTR kShowTimers = 10;  // the switch timer is the show's first

// The counter's frequency is fixed while the system runs, so it is asked for once. At 10,000,000
// counts a second, a difference of 25,000 counts is 2.5 ms.
double NowMs() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Owns the window and its one show, and measures from the window procedure. A switch is counted
// either in Tick, when the picture was ready in time, or later in Ready, when the tick had to
// leave it owed; Run ends once enough of both are counted.
class Bench {
public:
    Bench(TPictureList list, TDisplayStyle style, int displaySeconds, int switches) : switches_(switches) {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        WNDCLASSA wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "SwitchTickBench";
        RegisterClassA(&wc);
        // Messages sent while the window is being created arrive before show_ is set; WindowProc
        // leaves those to the default handling.
        window_ = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, wc.hInstance, this);
        TSettings settings;
        settings.SetDisplayStyle(style);
        settings.SetDisplayTime(displaySeconds);
        settings.SetMaxWidth(640);
        settings.SetMaxHeight(480);
        settings.SetStretchToMax(false);
        settings.SetBackgroundColor(RGB(30, 60, 90));
        settings.SetCaptionStyle(csFileNameOnly);
        TMonitorArea area;
        area.Window = window_;
        area.Notices = window_;
        area.Width = width;
        area.Height = height;
        area.ReadyMessage = kReady;
        area.FirstTimer = kShowTimers;
        show_ = MakeMonitorShow(settings, area,
                                [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); });
        // The size has to be read here, before the next line moves the list away.
        show_->SetSwitching(list.size() > 1);
        show_->Pictures().Begin(std::move(list));
    }
    ~Bench() {
        // The show is stopped while its window still exists. show_ itself lives until the members
        // are destroyed, so messages sent by DestroyWindow still find it.
        show_->Stop();
        DestroyWindow(window_);
    }

    void Run() {
        MSG message;
        while (done_ < switches_ && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }

    void Report() const {
        std::printf("%d switches, %d ticks, %d ticks found the picture not ready\n", done_,
                    static_cast<int>(tickMs_.size()), late_);
        Print("  tick on the window's thread", tickMs_);
        Print("  tick to new picture on screen", screenMs_);
    }

private:
    // Takes its own copy because it sorts. The median is the element at size / 2: of ten times the
    // sixth smallest, the upper of the two middle ones.
    static void Print(const char* what, std::vector<double> times) {
        if (times.empty()) return;
        std::sort(times.begin(), times.end());
        std::printf("%s: median %.1f ms, worst %.1f ms\n", what, times[times.size() / 2], times.back());
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        // Null for messages that come before WM_NCCREATE has stored the pointer.
        auto* bench = reinterpret_cast<Bench*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (bench && bench->show_) {
            if (message == WM_PAINT) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(window, &ps);
                bench->show_->Paint(dc, ps.rcPaint);
                EndPaint(window, &ps);
                return 0;
            }
            if (message == WM_TIMER) {
                bench->Tick(wParam);
                return 0;
            }
            if (message == kReady) {
                bench->Ready();
                return 0;
            }
        }
        if (message == WM_ERASEBKGND) return 1;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    int Index() const { return show_->Pictures().Walk().PictureIndex(); }

    // A changed picture index is the sign that the tick switched. A tick from 5000 to 5012 ms that
    // switches adds 12 ms to both lists; one that does not adds to tickMs_ only and leaves the
    // switch owed since 5000.
    void Tick(UINT_PTR id) {
        const int before = Index();
        const double start = NowMs();
        show_->OnTimer(id);
        // GDI batches drawing calls per thread; without the flush the time could leave out drawing
        // still queued.
        GdiFlush();
        const double end = NowMs();
        if (id != kShowTimers) return;  // a move tick
        tickMs_.push_back(end - start);
        if (Index() != before) {
            screenMs_.push_back(end - start);
            ++done_;
        } else {
            // The earliest unanswered tick is kept: if those at 5000 and 7000 both find nothing,
            // the wait counts from 5000, while late_ grows by two.
            if (!owedSince_) owedSince_ = start;
            ++late_;
        }
    }

    void Ready() {
        // Read before the notice is handed on, because that call may change it: a notice that
        // finds the show not yet started is no switch.
        const bool started = show_->Started();
        const int before = Index();
        show_->OnPictureReady();
        GdiFlush();
        // Only a notice that changes the picture while a tick is owed completes a switch. With a
        // tick owed since 5000 and the picture drawn at 5080, 80 ms are recorded.
        if (!started || Index() == before || !owedSince_) return;
        screenMs_.push_back(NowMs() - owedSince_);
        owedSince_ = 0;
        ++done_;
    }

    int switches_;
    HWND window_ = nullptr;
    // The fixed seed gives the show the same sequence of random numbers on each run.
    std::mt19937 random_{1};
    std::unique_ptr<TMonitorShow> show_;
    std::vector<double> tickMs_, screenMs_;
    // Start time of the tick still waiting for its picture; 0 means none is.
    double owedSince_ = 0;
    int done_ = 0, late_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int switches = 10;
    int interval = 2000;
    TDisplayStyle style = dsCollage;
    TPictureList list;
    for (int i = 1; i < argc; ++i) {
        // An option given as the last argument has no value to take, fails this test and ends up
        // in the list as a picture. Text that is not a number reads as 0, which becomes 1 switch.
        if (std::strcmp(argv[i], "--switches") == 0 && i + 1 < argc)
            switches = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc)
            style = static_cast<TDisplayStyle>(std::clamp(std::atoi(argv[++i]), 0, 4));
        else if (std::strcmp(argv[i], "--interval") == 0 && i + 1 < argc)
            interval = std::max(1, std::atoi(argv[++i]));
        else
            list.push_back(argv[i]);
    }
    if (list.empty()) {
        std::printf("usage: switch_tick_bench.exe [--switches N] [--interval MS] [--style N] PICTURE...\n");
        return 2;
    }
    // Adding 999 before the division rounds up: 2000 ms gives 2 seconds, 2001 gives 3, and 1 gives
    // 1.
    Bench bench(list, style, (interval + 999) / 1000, switches);
    bench.Run();
    bench.Report();
    return 0;
}

// Times the slideshow's picture switch under Wine (or on Windows): how long
// the switch timer's tick keeps the window's thread, and how long from the
// tick until the new picture is on screen. The window, canvas, show and
// loader are the saver form's own; the style is Collage unless --style
// gives another (the settings' Display Style number).
//
//   switch_tick_bench.exe [--on-the-spot] [--switches N] [--interval MS] [--style N] PICTURE...
//
// --on-the-spot loads the next picture inside the tick, as the form did
// before pictures were prepared on a worker. Run by run-switch-bench.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "NextPicturePreparer.h"
#include "PreparedSwitch.h"
#include "GdiSaverCanvas.h"
#include "SaverShow.h"
#include "WicPictureLoader.h"

using namespace vistello;

namespace {

constexpr UINT_PTR kSwitchTimer = 1;
constexpr UINT kReady = WM_APP + 1;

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

class Bench : private PictureSource, private RandomSource {
public:
    Bench(TPictureList list, TDisplayStyle style, bool onTheSpot, int switches)
        : onTheSpot_(onTheSpot), switches_(switches) {
        width_ = GetSystemMetrics(SM_CXSCREEN);
        height_ = GetSystemMetrics(SM_CYSCREEN);
        WNDCLASSA wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "SwitchTickBench";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "bench", WS_POPUP | WS_VISIBLE, 0, 0, width_,
                                  height_, nullptr, nullptr, wc.hInstance, this);
        canvas_ = std::make_unique<GdiSaverCanvas>(window_, width_, height_);
        canvas_->SetBackground(RGB(30, 60, 90));
        loader_ = std::make_unique<TWicPictureLoader>();
        const TPictureSizing sizing{640, 480, false};
        pictures_ = std::make_unique<TPictureShow>(std::move(list), *loader_, sizing, csFileNameOnly);
        show_ = std::make_unique<SaverShow>(style, width_, height_, *canvas_, static_cast<PictureSource&>(*this),
                                            static_cast<RandomSource&>(*this));
        show_->Start();
        canvas_->Flush();
        if (!onTheSpot_) {
            const HWND window = window_;
            preparer_ =
                std::make_unique<TNextPicturePreparer>([] { return std::make_unique<TWicPictureLoader>(); }, sizing,
                                                       [window] { PostMessageA(window, kReady, 0, 0); });
            switcher_ = std::make_unique<TPreparedSwitch>(*pictures_, *preparer_);
            switcher_->Start();
        }
    }
    ~Bench() override {
        if (preparer_) preparer_->Stop();
        DestroyWindow(window_);
    }

    void Run(UINT intervalMs) {
        SetTimer(window_, kSwitchTimer, intervalMs, nullptr);
        MSG message;
        while (done_ < switches_ && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        KillTimer(window_, kSwitchTimer);
    }

    void Report(const char* what) const {
        std::printf("%s: %d switches, %d ticks, %d ticks found the picture not ready\n", what, done_,
                    static_cast<int>(tickMs_.size()), late_);
        Print("  tick on the window's thread", tickMs_);
        Print("  tick to new picture on screen", screenMs_);
    }

private:
    static void Print(const char* what, std::vector<double> times) {
        if (times.empty()) return;
        std::sort(times.begin(), times.end());
        std::printf("%s: median %.1f ms, worst %.1f ms\n", what, times[times.size() / 2], times.back());
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        auto* bench = reinterpret_cast<Bench*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (bench && bench->canvas_) {
            if (message == WM_PAINT) {
                bench->canvas_->Paint();
                return 0;
            }
            if (message == WM_TIMER && wParam == kSwitchTimer) {
                bench->Tick();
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

    void Tick() {
        const double start = NowMs();
        bool switched = true;
        if (switcher_) switched = switcher_->SwitchTick();
        if (switched) show_->SwitchTick();
        canvas_->Flush();
        GdiFlush();
        const double end = NowMs();
        tickMs_.push_back(end - start);
        if (switched) {
            screenMs_.push_back(end - start);
            ++done_;
        } else {
            if (!owedSince_) owedSince_ = start;
            ++late_;
        }
    }

    void Ready() {
        if (!switcher_->PictureReady()) return;
        show_->SwitchTick();
        canvas_->Flush();
        GdiFlush();
        screenMs_.push_back(NowMs() - owedSince_);
        owedSince_ = 0;
        ++done_;
    }

    PictureSize LoadNextPicture() override {
        TLoadStep step;
        if (switcher_) {
            std::optional<TLoadStep> prepared = switcher_->LoadNextPicture();
            if (!prepared) return {pictures_->Size().Width, pictures_->Size().Height};
            step = *prepared;
        } else {
            step = pictures_->LoadNextPicture();
        }
        if (step.Caption.Text) canvas_->SetCaptionText(*step.Caption.Text);
        canvas_->SetPicture(pictures_->Picture());
        canvas_->SetPictureControlSize(step.Size.Width, step.Size.Height);
        if (!step.Loaded) std::printf("load failed\n");
        return {step.Size.Width, step.Size.Height};
    }
    int Next(int n) override { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }

    bool onTheSpot_;
    int switches_;
    int width_ = 0, height_ = 0;
    HWND window_ = nullptr;
    std::mt19937 random_{1};
    std::unique_ptr<GdiSaverCanvas> canvas_;
    std::unique_ptr<TWicPictureLoader> loader_;
    std::unique_ptr<TPictureShow> pictures_;
    std::unique_ptr<SaverShow> show_;
    std::unique_ptr<TNextPicturePreparer> preparer_;
    std::unique_ptr<TPreparedSwitch> switcher_;
    std::vector<double> tickMs_, screenMs_;
    double owedSince_ = 0;
    int done_ = 0, late_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    bool onTheSpot = false;
    int switches = 10;
    UINT interval = 2000;
    TDisplayStyle style = dsCollage;
    TPictureList list;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--on-the-spot") == 0)
            onTheSpot = true;
        else if (std::strcmp(argv[i], "--switches") == 0 && i + 1 < argc)
            switches = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc)
            style = static_cast<TDisplayStyle>(std::clamp(std::atoi(argv[++i]), 0, 4));
        else if (std::strcmp(argv[i], "--interval") == 0 && i + 1 < argc)
            interval = static_cast<UINT>(std::max(100, std::atoi(argv[++i])));
        else
            list.push_back(argv[i]);
    }
    if (list.empty()) {
        std::printf(
            "usage: switch_tick_bench.exe [--on-the-spot] [--switches N] [--interval MS] [--style N] PICTURE...\n");
        return 2;
    }
    Bench bench(list, style, onTheSpot, switches);
    bench.Run(interval);
    bench.Report(onTheSpot ? "loaded in the tick" : "prepared on the worker");
    return 0;
}

#include "MonitorShows.h"

#include <optional>

#include "FormHelpers.h"
#include "NextPicturePreparer.h"
#include "PictureLoading.h"
#include "PreparedSwitch.h"
#include "GdiSaverCanvas.h"
#include "SaverInput.h"
#include "SaverShow.h"
#include "WicPictureLoader.h"

namespace vistello {

namespace {
// Timer ids of the main window from here on: two a monitor.
constexpr UINT_PTR kTimerBase = 100;
constexpr UINT kMoveIntervalMs = 50;
}  // namespace

class TMonitorShows::Monitor : private PictureSource, private RandomSource {
public:
    Monitor(HWND main, HWND cover, std::size_t number, const TSettings& settings, TPictureList hand,
            std::function<int(int)> random)
        : main_(main), number_(number), random_(std::move(random)) {
        RECT client{};
        GetClientRect(cover, &client);
        const TShowScale scale(MonitorDpi(MonitorFromWindow(cover, MONITOR_DEFAULTTONEAREST)));
        const COLORREF background = ColourToRgb(settings.GetBackgroundColor());
        canvas_ = std::make_unique<GdiSaverCanvas>(cover, client.right, client.bottom);
        canvas_->SetDpi(scale.Dpi());
        canvas_->SetBackground(background);
        canvas_->SetCaptionLayout(CaptionLayoutFor(settings.GetCaptionPlacement()));
        canvas_->SetCaptionFont(settings.GetFontFace(), settings.GetFontSize(), ColourToRgb(settings.GetFontColor()),
                                CaptionFontStyleFor(settings.GetFontStyle()));
        switchInterval_ = hand.size() > 1 ? SwitchIntervalMs(settings.GetDisplayTime()) : std::nullopt;
        const TPictureSizing sizing = TPictureSizing::From(settings).InDevicePixels(scale);
        // The loader here is never used: every picture comes from the worker.
        loader_ = std::make_unique<TWicPictureLoader>(background, settings.GetAllPictureTypes());
        pictures_ = std::make_unique<TPictureShow>(std::move(hand), *loader_, sizing, settings.GetCaptionStyle(),
                                                   settings.GetCaptionDetails());
        preparer_ = std::make_unique<TNextPicturePreparer>(
            [background, anyType = settings.GetAllPictureTypes(),
             needs = TCaptionNeeds::For(settings.GetCaptionDetails())] {
                return std::make_unique<TWicPictureLoader>(background, anyType, needs);
            },
            sizing, [main, number] { PostMessageA(main, kPictureReadyMessage, number, 0); });
        switcher_ = std::make_unique<TPreparedSwitch>(*pictures_, *preparer_);
        show_ =
            std::make_unique<SaverShow>(settings.GetDisplayStyle(), client.right, client.bottom, *canvas_,
                                        static_cast<PictureSource&>(*this), static_cast<RandomSource&>(*this), scale);
        // The first picture too is prepared on the worker: the show starts
        // when it is ready.
        switcher_->Start();
    }

    ~Monitor() { Stop(); }

    void Stop() {
        if (stopped_) return;
        stopped_ = true;
        KillTimer(main_, SwitchTimer());
        KillTimer(main_, MoveTimer());
        preparer_->Stop();
    }

    void PaintTo(HDC dc, const RECT& area) { canvas_->PaintTo(dc, area); }

    bool OnTimer(UINT_PTR id) {
        if (id == SwitchTimer()) {
            if (switcher_->SwitchTick()) show_->SwitchTick();
        } else if (id == MoveTimer()) {
            show_->MoveTick();
        } else {
            return false;
        }
        canvas_->Flush();
        return true;
    }

    void OnPictureReady() {
        if (stopped_) return;
        if (!started_) {
            started_ = true;
            show_->Start();
            if (switchInterval_) SetTimer(main_, SwitchTimer(), *switchInterval_, nullptr);
            if (show_->UsesMoveTimer()) SetTimer(main_, MoveTimer(), kMoveIntervalMs, nullptr);
        } else if (switcher_->PictureReady()) {
            show_->SwitchTick();
        }
        canvas_->Flush();
    }

private:
    UINT_PTR SwitchTimer() const { return kTimerBase + 2 * number_; }
    UINT_PTR MoveTimer() const { return kTimerBase + 2 * number_ + 1; }

    PictureSize LoadNextPicture() override {
        // None ready yet: the current picture stays (and goes round again).
        const std::optional<TLoadStep> step = switcher_->LoadNextPicture();
        if (!step) return {pictures_->Size().Width, pictures_->Size().Height};
        if (step->Caption.Text) canvas_->SetCaptionText(*step->Caption.Text);
        if (step->Caption.Visible) canvas_->SetCaptionVisible(*step->Caption.Visible);
        canvas_->SetPicture(pictures_->Picture());
        canvas_->SetPictureControlSize(step->Size.Width, step->Size.Height);
        return {step->Size.Width, step->Size.Height};
    }
    int Next(int n) override { return n > 0 ? random_(n) : 0; }

    HWND main_;
    std::size_t number_;
    std::function<int(int)> random_;
    std::optional<std::uint32_t> switchInterval_;
    std::unique_ptr<GdiSaverCanvas> canvas_;
    std::unique_ptr<TPictureLoader> loader_;
    std::unique_ptr<TPictureShow> pictures_;
    std::unique_ptr<TNextPicturePreparer> preparer_;
    std::unique_ptr<TPreparedSwitch> switcher_;
    std::unique_ptr<SaverShow> show_;
    bool started_ = false;
    bool stopped_ = false;
};

TMonitorShows::TMonitorShows(HWND main, covers::CoverWindows& covers, const TSettings& settings,
                             std::vector<TPictureList> hands, std::function<int(int)> random)
    : main_(main), covers_(covers) {
    for (std::size_t i = 0; i < hands.size() && i < covers.Count(); ++i) {
        if (hands[i].empty()) {
            monitors_.emplace_back();
            continue;
        }
        auto monitor = std::make_unique<Monitor>(main, covers.Window(i), i, settings, std::move(hands[i]), random);
        Monitor* painter = monitor.get();
        covers.SetPainter(i, [painter](HDC dc, const RECT& area) { painter->PaintTo(dc, area); });
        InvalidateRect(covers.Window(i), nullptr, FALSE);
        monitors_.push_back(std::move(monitor));
    }
}

TMonitorShows::~TMonitorShows() { Stop(); }

bool TMonitorShows::OnTimer(UINT_PTR id) {
    for (auto& monitor : monitors_)
        if (monitor && monitor->OnTimer(id)) return true;
    return false;
}

void TMonitorShows::OnPictureReady(WPARAM number) {
    if (number < monitors_.size() && monitors_[number]) monitors_[number]->OnPictureReady();
}

void TMonitorShows::Stop() {
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        if (!monitors_[i]) continue;
        monitors_[i]->Stop();
        covers_.SetPainter(i, nullptr);
    }
}

}  // namespace vistello

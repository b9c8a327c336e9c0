#include "PanZoomShow.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <utility>

#include "GdiSaverCanvas.h"
#include "NextPicturePreparer.h"
#include "PanZoomCaption.h"
#include "PanZoomRenderers.h"
#include "PanZoomTimeline.h"
#include "WicPictureLoader.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace vistello {
namespace {

class TMtRandom : public RandomSource {
public:
    explicit TMtRandom(unsigned seed) : generator_(seed) {}
    int Next(int n) override { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(generator_); }

private:
    std::mt19937 generator_;
};

// The refresh period of the monitor the window is on; 60 Hz when the system
// does not say.
double RefreshSeconds(HWND window) {
    MONITORINFOEXA info{};
    info.cbSize = sizeof(info);
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info) &&
        EnumDisplaySettingsA(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        return 1.0 / mode.dmDisplayFrequency;
    return 1.0 / 60;
}

// How long before its start a slide is uploaded and planned.
constexpr double kUploadLeadSeconds = 1.0;
// How long before a slide could begin its picture is prepared at the latest:
// the upload's lead and two seconds for the worker, which takes a few tenths
// of a second for a 24-megapixel photo.
constexpr double kPrepareLeadSeconds = kUploadLeadSeconds + 2.0;
// A paused show stands still: a few frames a second keep it answering keys.
constexpr double kPausedFrameSeconds = 0.1;

bool IsPortrait(const TPictureBitmap& bitmap) { return bitmap.Height > bitmap.Width; }

}  // namespace

TPanZoomOptions TPanZoomOptions::From(const TSettings& settings, int dpi) {
    TPanZoomOptions options;
    options.Background = ColourToRgb(settings.GetBackgroundColor());
    options.LoaderBackground = ColourToRgb(settings.GetBackgroundColor());
    options.AnyPictureType = settings.GetAllPictureTypes();
    options.DisplaySeconds = settings.GetDisplayTime();
    options.CaptionStyle = settings.GetCaptionStyle();
    options.CaptionDetails = settings.GetCaptionDetails();
    options.Layout = CaptionLayoutFor(settings.GetCaptionPlacement());
    options.FontFace = settings.GetFontFace();
    options.FontSize = settings.GetFontSize();
    options.FontColor = ColourToRgb(settings.GetFontColor());
    options.FontStyle = CaptionFontStyleFor(settings.GetFontStyle());
    options.Dpi = dpi;
    return options;
}

struct TPanZoomShow::State {
    HWND window;
    int width, height;
    TPanZoomOptions options;
    TPictureList list;
    TMtRandom random;
    std::atomic<bool> stopping{false};
    savers::KernelHandle wake{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<std::int64_t> frames{0};
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::atomic<bool> workerEnded{false};
    std::atomic<bool> processEnding{false};
    std::mutex listMutex;
    std::optional<TPictureList> newList;  // from ContinueWith, for the drawing thread
    struct TNewDeal {
        TPictureList First;
        TPictureShow::Deal Deal;
        TPictureShow::Shown Shown;
    };
    std::optional<TNewDeal> newDeal;  // from DealFrom
    TPictureShow::Shown shown;        // drawing thread, once it has started
    // The keys, from the window's thread.
    std::atomic<int> nextAsked{0}, backAsked{0};
    std::atomic<bool> pauseAsked{false};
    savers::KernelHandle keyWake{CreateEventA(nullptr, FALSE, FALSE, nullptr)};

    // Drawing thread only.
    std::unique_ptr<TNextPicturePreparer> preparer;
    std::unique_ptr<TPanZoomRenderer> renderer;
    std::unique_ptr<TPanZoomTimeline> timeline;
    std::deque<TPreparedPicture> pending;  // prepared, not yet in a slide
    bool requested = false;
    std::size_t nextIndex = 0;
    std::size_t requests = 0;
    std::size_t failuresInRow = 0;
    TPictureShow::Deal deal;             // the pictures come from the deck
    std::deque<std::string> dealtAhead;  // dealt before the deal was taken over
    TShowClock clock;
    double frameNow = 0;  // the show's clock at this frame
    // The pictures shown, the newest last, and how far back the screen is.
    std::deque<std::string> history;
    std::size_t back = 0;
    std::size_t waitingInHistory = 0;     // the newest ones, of a slide that waits to begin
    std::optional<std::string> jumpPath;  // a key's picture from the history, prepared next
    bool requestIsJump = false;
    std::optional<TPreparedPicture> jumped;  // that picture, prepared: it comes at once
    bool nextOwed = false;                   // the next picture now, once one is prepared

    State(HWND w, int wi, int he, TPanZoomOptions o, TPictureList l, unsigned seed, TPictureShow::Shown s)
        : window(w),
          width(wi),
          height(he),
          options(std::move(o)),
          list(std::move(l)),
          random(seed),
          shown(std::move(s)) {}

    void Run();
    void MakeRenderer();
    void RequestNext();
    void TakeNewList();
    void TakeNewDeal();
    void HandleKeys(double real);
    void ShowMark();
    void TakePrepared();
    void BeginSlide(double now);
    void BeginJumped(double now);
    void NoteShown(const std::string& path, bool fromHistory);
    TSlidePicture SlidePictureFor(TPreparedPicture& prepared, const TRectF& area) const;
    TCaptionImage CaptionImageFor(const std::string& text) const;
};

void TPanZoomShow::State::MakeRenderer() {
    renderer = MakeDirect2DRenderer(window, width, height, options.Background);
    if (!renderer) renderer = MakeGdiRenderer(window, width, height, options.Background);
    if (renderer)
        OutputDebugStringA((std::string("Vistello: Pan and Zoom draws with ") + renderer->Name() + "\n").c_str());
    timeline = std::make_unique<TPanZoomTimeline>(TPictureSize{width, height}, options.DisplaySeconds);
    ShowMark();
}

void TPanZoomShow::State::ShowMark() {
    if (!renderer) return;
    std::vector<TScreenRect> bars;
    if (clock.Paused()) {
        const auto mark = PauseMarkBars(width, height, options.Dpi, options.Layout.dock == CaptionDock::Top);
        bars.assign(mark.begin(), mark.end());
    }
    renderer->SetMark(std::move(bars), options.FontColor);
}

void TPanZoomShow::State::TakeNewDeal() {
    std::optional<TNewDeal> taken;
    {
        std::lock_guard lock(listMutex);
        taken.swap(newDeal);
    }
    if (!taken) return;
    dealtAhead.assign(taken->First.begin(), taken->First.end());
    deal = std::move(taken->Deal);
    shown = std::move(taken->Shown);
    failuresInRow = 0;
    RequestNext();
}

void TPanZoomShow::State::HandleKeys(double real) {
    if (pauseAsked != clock.Paused()) {
        if (pauseAsked)
            clock.Pause(real);
        else
            clock.Resume(real);
        ShowMark();
    }
    frameNow = clock.Now(real);
    const double now = frameNow;
    if (timeline->WantsSlide(now)) waitingInHistory = 0;
    const int backs = backAsked.exchange(0);
    // A picture gone back to comes in place of a slide that waits: its
    // pictures never came on.
    if (backs > 0 && waitingInHistory > 0) {
        history.erase(history.end() - static_cast<std::ptrdiff_t>(std::min(waitingInHistory, history.size())),
                      history.end());
        waitingInHistory = 0;
    }
    for (int n = backs; n > 0; --n)
        if (back + 1 < history.size()) {
            ++back;
            jumpPath = history[history.size() - 1 - back];
            nextOwed = false;
        }
    // After going back, Next goes forward through the same pictures.
    for (int n = nextAsked.exchange(0); n > 0; --n)
        if (back > 0) {
            --back;
            jumpPath = history[history.size() - 1 - back];
        } else if (!timeline->BeginWaitingNow(now)) {
            nextOwed = true;
        }
    RequestNext();
}

void TPanZoomShow::State::NoteShown(const std::string& path, bool fromHistory) {
    if (!fromHistory) {
        history.push_back(path);
        if (history.size() > TPictureShow::kKeptBehind + 1) history.pop_front();
        back = 0;
    }
    if (shown && !stopping) shown(path);
}

void TPanZoomShow::State::TakeNewList() {
    std::optional<TPictureList> taken;
    {
        std::lock_guard lock(listMutex);
        taken.swap(newList);
    }
    if (!taken) return;
    const std::string last =
        requests > 0 && !list.empty() ? list[(nextIndex + list.size() - 1) % list.size()] : std::string{};
    list = std::move(*taken);
    const auto found = std::find(list.begin(), list.end(), last);
    nextIndex = found == list.end() || list.empty() ? 0 : (found - list.begin() + 1) % list.size();
    failuresInRow = 0;
    RequestNext();
}

void TPanZoomShow::State::RequestNext() {
    if (requested) return;
    // A key's picture goes before the one waiting for its slide.
    if (jumpPath) {
        preparer->Prepare(*jumpPath);
        jumpPath.reset();
        requestIsJump = true;
        requested = true;
        return;
    }
    // One picture waits, prepared, for its slide: two only where the first
    // is a portrait that may share a landscape monitor with the next.
    const bool mayPair = pending.size() == 1 && width > height && IsPortrait(pending.front().Picture.Bitmap);
    if ((!pending.empty() && !mayPair) || pending.size() >= 2) return;
    // While two slides hold the device's memory the worker waits, unless a
    // key asked for the next picture.
    if (!nextOwed && !timeline->MayPrepareNext(frameNow, kPrepareLeadSeconds)) return;
    if (deal) {
        std::optional<std::string> path;
        if (!dealtAhead.empty()) {
            path = std::move(dealtAhead.front());
            dealtAhead.pop_front();
        } else if (!stopping) {
            path = deal();
        }
        if (!path) return;
        preparer->Prepare(*path);
        ++requests;
        requested = true;
        return;
    }
    if (list.empty()) return;
    // One picture is shown once and stays; a list that fails all round stops asking.
    if (list.size() == 1 && requests >= 1) return;
    if (failuresInRow >= list.size()) return;
    preparer->Prepare(list[nextIndex]);
    nextIndex = (nextIndex + 1) % list.size();
    ++requests;
    requested = true;
}

void TPanZoomShow::State::TakePrepared() {
    if (!requested || !preparer->Ready()) return;
    std::optional<TPreparedPicture> prepared = preparer->TakeReady();
    requested = false;
    const bool jump = std::exchange(requestIsJump, false);
    if (!prepared) return;
    if (jump) {
        if (prepared->Loaded) jumped = std::move(*prepared);
        RequestNext();
        return;
    }
    if (prepared->Loaded) {
        failuresInRow = 0;
        pending.push_back(std::move(*prepared));
    } else {
        // A picture that fails is left out; the show goes on to the next.
        ++failuresInRow;
    }
    RequestNext();
}

TCaptionImage TPanZoomShow::State::CaptionImageFor(const std::string& text) const {
    if (text.empty()) return {};
    const savers::MemoryDc dc(CreateCompatibleDC(nullptr));
    const savers::GdiObject<HFONT> font(
        CreateFontW(-MulDiv(options.FontSize, options.Dpi, 72), 0, 0, 0, options.FontStyle.bold ? FW_BOLD : FW_NORMAL,
                    options.FontStyle.italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, savers::Widen(options.FontFace).c_str()));
    if (!dc || !font) return {};
    const savers::SelectedObject selected(dc.Get(), font.Get());
    const std::wstring wide = savers::Widen(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
    const int shadow = std::max(3, static_cast<int>(extent.cy) / 5);
    const int w = std::min(static_cast<int>(extent.cx) + 2 * shadow, width);
    const int h = static_cast<int>(extent.cy) + 2 * shadow;
    if (w <= 0 || h <= 0) return {};
    // White letters on black: their grey levels are the coverage.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const savers::GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    const savers::SelectedObject selectedBitmap(dc.Get(), bitmap.Get());
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), RGB(255, 255, 255));
    TextOutW(dc.Get(), shadow, shadow, wide.c_str(), static_cast<int>(wide.size()));
    GdiFlush();
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * h);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        const std::uint32_t p = pixels[i];
        coverage[i] = static_cast<std::uint8_t>(std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}));
    }
    const COLORREF c = options.FontColor;
    return ComposeCaption(coverage, w, h, (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c), shadow);
}

TSlidePicture TPanZoomShow::State::SlidePictureFor(TPreparedPicture& prepared, const TRectF& area) const {
    TSlidePicture picture;
    picture.Picture = std::move(prepared.Picture.Bitmap);
    picture.Fill = std::move(prepared.Fill);
    const TCaptionChange caption =
        CaptionForLoad(options.CaptionStyle, prepared.Path, true, options.CaptionDetails, prepared.Picture.Facts);
    const bool visible = caption.Visible.value_or(options.CaptionStyle != csNone);
    if (visible && caption.Text) {
        picture.Caption = CaptionImageFor(*caption.Text);
        const int margin = MulDiv(4, options.Dpi, 96);
        picture.CaptionAt = PlaceCaption(area, picture.Caption.Width, picture.Caption.Height, options.Layout, margin);
    }
    return picture;
}

void TPanZoomShow::State::BeginJumped(double now) {
    const std::string path = jumped->Path;
    const std::int64_t slide =
        timeline->AddNow({{jumped->Picture.Bitmap.Width, jumped->Picture.Bitmap.Height}}, random, now);
    TSlidePicture picture = SlidePictureFor(*jumped, timeline->PathOf(slide, 0)->Area);
    jumped.reset();
    renderer->Take(slide, 0, picture);
    NoteShown(path, true);
    RequestNext();
}

void TPanZoomShow::State::BeginSlide(double now) {
    if (jumped) return BeginJumped(now);
    // A key's next picture begins at once, alone.
    const bool atOnce = nextOwed && !pending.empty();
    // Uploaded shortly before it begins, so only the slides on the screen
    // hold a bitmap of the device's.
    if (pending.empty() ||
        (!atOnce && (!timeline->WantsSlide(now) || now < timeline->NextStart(now) - kUploadLeadSeconds)))
        return;
    const TPictureSize monitor{width, height};
    const bool mayPair = width > height && IsPortrait(pending.front().Picture.Bitmap);
    // A portrait on a landscape monitor waits for the next picture: two
    // portraits share the monitor.
    if (!atOnce && mayPair && pending.size() < 2 && requested) return;
    std::vector<TPictureSize> sizes;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, pending.size()); ++i)
        sizes.push_back({pending[i].Picture.Bitmap.Width, pending[i].Picture.Bitmap.Height});
    const bool paired = sizes.size() == 2 && SharesMonitor(sizes[0], sizes[1], monitor);
    if (!paired) sizes.resize(1);
    const std::int64_t slide = atOnce ? timeline->AddNow(sizes, random, now) : timeline->Add(sizes, random, now);
    nextOwed = false;
    waitingInHistory = timeline->WantsSlide(now) ? 0 : sizes.size();
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        const std::string path = pending.front().Path;
        TSlidePicture picture = SlidePictureFor(pending.front(), timeline->PathOf(slide, i)->Area);
        pending.pop_front();
        renderer->Take(slide, i, picture);
        NoteShown(path, false);
    }
    RequestNext();
}

void TPanZoomShow::State::Run() {
    const TColor loaderBackground = options.LoaderBackground;
    const bool anyType = options.AnyPictureType;
    preparer = std::make_unique<TNextPicturePreparer>(
        [loaderBackground, anyType, needs = TCaptionNeeds::For(options.CaptionDetails)] {
            return std::make_unique<TWicPictureLoader>(loaderBackground, anyType, needs);
        },
        TPictureSizing::ForPanZoom({width, height}), [] {});
    MakeRenderer();
    RequestNext();
    const double refresh = RefreshSeconds(window);
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    const HANDLE wakes[] = {wake.Get(), keyWake.Get()};
    while (!stopping && renderer) {
        const double real = seconds();
        HandleKeys(real);
        // The timeline runs on the show's clock, which stops while paused.
        const double frameStart = clock.Now(real);
        TakeNewList();
        TakeNewDeal();
        TakePrepared();
        BeginSlide(frameStart);
        if (renderer->Draw(timeline->FrameAt(frameStart)) == TPanZoomRenderer::TFrameResult::DeviceLost) {
            // A new device, and the show goes on with the next picture.
            MakeRenderer();
            continue;
        }
        renderer->Forget(timeline->OldestNeeded(frameStart));
        ++frames;
        // Presenting waits for the refresh; where it does not (GDI, or a
        // driver that does not wait) the frame waits out the period.
        const double took = seconds() - real;
        const double period = clock.Paused() ? kPausedFrameSeconds : refresh;
        const bool waited = !clock.Paused() && renderer->PresentWaitsForRefresh() && took >= refresh / 2;
        if (!waited && took < period)
            WaitForMultipleObjects(2, wakes, FALSE, static_cast<DWORD>((period - took) * 1000));
    }
    // When the saver ends, the device goes with the process: giving it back
    // here would cost Wine a tenth of a second and more.
    if (processEnding)
        static_cast<void>(renderer.release());
    else
        renderer.reset();
    workerEnded = preparer->Stop();
    preparer.reset();
}

TPanZoomShow::TPanZoomShow(HWND window, int width, int height, TPanZoomOptions options, TPictureList list,
                           unsigned seed, TPictureShow::Shown shown)
    : state_(
          std::make_unique<State>(window, width, height, std::move(options), std::move(list), seed, std::move(shown))) {
    thread_.Reset(CreateThread(
        nullptr, 0,
        [](void* state) -> DWORD {
            static_cast<State*>(state)->Run();
            return 0;
        },
        state_.get(), 0, nullptr));
}

TPanZoomShow::~TPanZoomShow() { Stop(); }

bool TPanZoomShow::Stop(DWORD patienceMs, bool processEnding) {
    if (!thread_) return true;
    // For a debugger or Wine's debug channel: the frame rate reached. Said
    // here, as an ending process does not wait for the drawing thread's end.
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - state_->started).count();
    OutputDebugStringA(("Vistello: Pan and Zoom showed " + std::to_string(state_->frames.load()) + " frames in " +
                        std::to_string(ran) + " s\n")
                           .c_str());
    state_->processEnding = processEnding;
    state_->stopping = true;
    SetEvent(state_->wake.Get());
    // The drawing thread may send the window a message while it ends:
    // those are answered while waiting.
    const DWORD start = GetTickCount();
    HANDLE thread = thread_.Get();
    bool ended = false;
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= patienceMs) break;
        const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, patienceMs - spent, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (woke != WAIT_OBJECT_0 + 1) break;
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    thread_.Reset();
    // Still drawing: it keeps its state, to the end of the process.
    if (!ended) {
        static_cast<void>(state_.release());
        return false;
    }
    return state_->workerEnded;
}

void TPanZoomShow::ContinueWith(TPictureList list) {
    if (!state_) return;
    std::lock_guard lock(state_->listMutex);
    state_->newList = std::move(list);
}

void TPanZoomShow::DealFrom(TPictureList first, TPictureShow::Deal deal, TPictureShow::Shown shown) {
    if (!state_) return;
    std::lock_guard lock(state_->listMutex);
    state_->newDeal = State::TNewDeal{std::move(first), std::move(deal), std::move(shown)};
}

void TPanZoomShow::ShowNext() {
    if (!state_) return;
    ++state_->nextAsked;
    SetEvent(state_->keyWake.Get());
}

void TPanZoomShow::ShowPrevious() {
    if (!state_) return;
    ++state_->backAsked;
    SetEvent(state_->keyWake.Get());
}

void TPanZoomShow::SetPaused(bool paused) {
    if (!state_) return;
    state_->pauseAsked = paused;
    SetEvent(state_->keyWake.Get());
}

std::int64_t TPanZoomShow::FramesShown() const { return state_ ? state_->frames.load() : 0; }

}  // namespace vistello

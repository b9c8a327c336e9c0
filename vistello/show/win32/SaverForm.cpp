#include "SaverForm.h"

#include <chrono>
#include <string>

#include "Win32CloseQuery.h"
#include "FindFileLister.h"
#include "FormHelpers.h"
#include "PictureDealer.h"
#include "PictureList.h"
#include "SettingsLocation.h"
#include "WicPictureLoader.h"
#include "WicMetadataReader.h"
#include "WicPictureTypes.h"

namespace vistello {
namespace {

constexpr const char kWindowClass[] = "TfrmSaver";
constexpr const char kTitle[] = "Vistello";
constexpr UINT_PTR kSwitchTimer = 1;
constexpr UINT_PTR kMoveTimer = 2;
constexpr UINT_PTR kMouseTimer = 3;
constexpr UINT kMoveIntervalMs = 50;
// Posted by the picture worker when the next picture is ready.
constexpr UINT kPictureReadyMessage = WM_APP + 1;

void ShowTaskBar(int command) {
    if (HWND tray = FindWindowA("Shell_TrayWnd", nullptr)) ShowWindow(tray, command);
}

// The window thread reads no picture; every load goes to the worker.
class TRefusingLoader : public TPictureLoader {
public:
    bool Load(const std::string&, TPictureReader, const TPictureSizing&, TLoadedPicture&) override { return false; }
};

void SetScreenSaverRunning(bool running) {
    UINT scratch = 0;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &scratch, 0);
}

}  // namespace

TfrmSaver::TfrmSaver(HINSTANCE instance, HWND application) : instance_(instance), application_(application) {}

TfrmSaver::~TfrmSaver() {
    if (window_ && !destroyed_) DestroyWindow(window_);
}

bool TfrmSaver::Create() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    wc.lpszClassName = kWindowClass;
    RegisterClassExA(&wc);

    screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
    screenHeight_ = GetSystemMetrics(SM_CYSCREEN);
    scale_ = TShowScale(PrimaryMonitorDpi());
    // Borderless, always on top, owned by the hidden application window so it
    // has no task-bar button of its own.
    window_ = CreateWindowExA(WS_EX_TOPMOST, kWindowClass, kTitle, WS_POPUP, 0, 0, screenWidth_, screenHeight_,
                              application_, nullptr, instance_, this);
    if (!window_) return false;
    try {
        FormCreate();
    } catch (...) {
        terminated_ = true;
    }
    if (terminated_) {
        DestroyWindow(window_);
        return false;
    }
    return true;
}

void TfrmSaver::ShowCovers() {
    const COLORREF background = ColourToRgb(settings_.GetBackgroundColor());
    covers_ = std::make_unique<covers::CoverWindows>(instance_, [background](HDC dc, const RECT& client) {
        SetBkColor(dc, background);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    });
    covers_->Layout(window_);
}

void TfrmSaver::DealToEveryMonitor(TPictureList& list, const std::string& primaryShows) {
    if (!settings_.GetEveryMonitor() || !covers_ || covers_->Count() == 0) return;
    std::vector<TPictureList> hands = DealPictures(list, 1 + static_cast<int>(covers_->Count()), primaryShows);
    list = std::move(hands.front());
    hands.erase(hands.begin());
    if (list.size() == 1) switchTimerEnabled_ = false;
    monitorShows_ = std::make_unique<TMonitorShows>(window_, *covers_, settings_, std::move(hands),
                                                    [this](int n) { return Next(n); });
}

TPictureSizing TfrmSaver::Sizing() const { return TPictureSizing::From(settings_).InDevicePixels(scale_); }

void TfrmSaver::FormCreate() {
    SetWindowPos(window_, nullptr, 0, 0, screenWidth_, screenHeight_, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowCursor(FALSE);
    ShowTaskBar(SW_HIDE);
    SetScreenSaverRunning(true);
    generator_.seed(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));

    LoadSettings(settings_);
    // The other monitors are covered before anything slow happens.
    ShowCovers();
    ApplyFirstRunDefaults(settings_, !SettingsFileFound(), LogicalScreen({screenWidth_, screenHeight_}, scale_),
                          PicturesFolder());
    loader_ = std::make_unique<TRefusingLoader>();
    canvas_ = std::make_unique<GdiSaverCanvas>(window_, screenWidth_, screenHeight_);
    canvas_->SetDpi(scale_.Dpi());
    canvas_->SetBackground(ColourToRgb(settings_.GetBackgroundColor()));
    canvas_->SetCaptionLayout(CaptionLayoutFor(settings_.GetCaptionPlacement()));
    canvas_->SetCaptionFont(settings_.GetFontFace(), settings_.GetFontSize(), ColourToRgb(settings_.GetFontColor()),
                            CaptionFontStyleFor(settings_.GetFontStyle()));
    switchInterval_ = SwitchIntervalMs(settings_.GetDisplayTime());
    mouseMoves_.Reset();
    SetTimer(window_, kMouseTimer, MouseMoveCounter::kResetIntervalMs, nullptr);

    // Everything that may take long runs on the worker: the imaging
    // component, the walk through the folders and every picture, the first
    // included. The window meanwhile shows the background colour and takes
    // input.
    const TColor background = ColourToRgb(settings_.GetBackgroundColor());
    const bool anyType = settings_.GetAllPictureTypes();
    const HWND window = window_;
    preparer_ = std::make_unique<TNextPicturePreparer>(
        [background, anyType, needs = TCaptionNeeds::For(settings_.GetCaptionDetails())] {
            return std::make_unique<TWicPictureLoader>(background, anyType, needs);
        },
        Sizing(), [window] { PostMessageA(window, kPictureReadyMessage, 0, 0); });
}

void TfrmSaver::StartGathering() {
    // Started once the window is on the screen: a large walk keeps the
    // system busy, and the background colour comes first.
    preparer_->PrepareList(
        [settings = settings_, seed = generator_()](const std::function<bool()>& cancelled,
                                                    const TNextPicturePreparer::FirstPicture& firstPicture) {
            TFindFileLister lister;
            const TPictureTypes allTypes = settings.GetAllPictureTypes()
                                               ? TPictureTypes::FromExtensions(InstalledPictureExtensions())
                                               : TPictureTypes::Classic();
            TPictureListOptions options = TPictureListOptions::From(settings, allTypes);
            options.Cancelled = cancelled;
            // Favourites: each picture's rating is read as it is found.
            if (settings.GetMinimumRating() > 0) options.Keep = MinimumRatingFilter(settings.GetMinimumRating());
            // A large tree takes a while: its first picture goes up meanwhile.
            if (options.IncludeSubfolders) options.OnFirstPicture = firstPicture;
            TPictureList list = BuildPictureList(settings, lister, options);
            if (ClassifyPictureList(list) == TPictureListSize::Several) {
                std::mt19937 random(seed);
                OrderPictureList(
                    list, settings.GetSortOrder(),
                    [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); },
                    options.IncludeSubfolders);
            }
            return list;
        });
}

void TfrmSaver::WorkerReady() {
    if (std::optional<TPictureList> list = preparer_->TakeList()) {
        if (pictures_)
            ListCompleted(std::move(*list));
        else
            ListGathered(std::move(*list));
    } else if (!pictures_) {
        // A first picture found early in a large tree, before the list is
        // complete: the show starts with it alone.
        if (!preparer_->Ready()) return;
        listComplete_ = false;
        earlyPath_ = preparer_->ReadyPath();
        pictures_ = std::make_unique<TPictureShow>(TPictureList{earlyPath_}, *loader_, Sizing(),
                                                   settings_.GetCaptionStyle(), settings_.GetCaptionDetails());
        switcher_ = std::make_unique<TPreparedSwitch>(*pictures_, *preparer_);
        StartShow();
    } else if (!show_) {
        if (preparer_->Ready()) StartShow();
    } else {
        PictureReady();
    }
}

void TfrmSaver::ListCompleted(TPictureList list) {
    // The show began with an early first picture; the complete list takes
    // over after it.
    OutputDebugStringA(("Vistello: " + std::to_string(list.size()) + " pictures listed\n").c_str());
    listComplete_ = true;
    DealToEveryMonitor(list, earlyPath_);
    switchTimerEnabled_ = ClassifyPictureList(list) == TPictureListSize::Several;
    pictures_->ContinueWith(std::move(list));
    if (switchTimerEnabled_ && switchInterval_) SetTimer(window_, kSwitchTimer, *switchInterval_, nullptr);
    switcher_->Start();
}

void TfrmSaver::ListGathered(TPictureList list) {
    // For a debugger or Wine's debug channel: when the walk ended, and with what.
    OutputDebugStringA(("Vistello: " + std::to_string(list.size()) + " pictures listed\n").c_str());
    switch (ClassifyPictureList(list)) {
        case TPictureListSize::None:
            // The message stands alone, as it did before the window existed.
            ShowWindow(window_, SW_HIDE);
            if (covers_) covers_.reset();
            ShowCursor(TRUE);
            switchTimerEnabled_ = false;
            MessageBoxA(application_, NoPicturesMessage, kTitle, MB_OK | MB_SETFOREGROUND);
            terminated_ = true;
            DestroyWindow(window_);
            return;
        case TPictureListSize::Single: switchTimerEnabled_ = false; break;
        case TPictureListSize::Several: break;
    }
    DealToEveryMonitor(list);
    pictures_ = std::make_unique<TPictureShow>(std::move(list), *loader_, Sizing(), settings_.GetCaptionStyle(),
                                               settings_.GetCaptionDetails());
    switcher_ = std::make_unique<TPreparedSwitch>(*pictures_, *preparer_);
    switcher_->Start();
}

void TfrmSaver::StartShow() {
    show_ = std::make_unique<SaverShow>(settings_.GetDisplayStyle(), screenWidth_, screenHeight_, *canvas_,
                                        static_cast<PictureSource&>(*this), static_cast<RandomSource&>(*this), scale_);
    // Places the first picture, which the worker has ready, and starts
    // preparing the second.
    show_->Start();
    if (listComplete_ && switchTimerEnabled_ && switchInterval_)
        SetTimer(window_, kSwitchTimer, *switchInterval_, nullptr);
    if (show_->UsesMoveTimer()) SetTimer(window_, kMoveTimer, kMoveIntervalMs, nullptr);
}

void TfrmSaver::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The covers' shows first: they paint into the covers.
    monitorShows_.reset();
    covers_.reset();
    KillTimer(window_, kSwitchTimer);
    KillTimer(window_, kMoveTimer);
    KillTimer(window_, kMouseTimer);
    ShowCursor(TRUE);
    ShowTaskBar(SW_SHOWNORMAL);
    SetScreenSaverRunning(false);
    // The worker ends with the form. One that hangs in a decode or on a
    // folder cannot be stopped and may hold a lock of the loader or the heap:
    // the process ends here and now, everything above already given back,
    // rather than run its exit code beside it.
    if (preparer_ && !preparer_->Stop()) TerminateProcess(GetCurrentProcess(), 0);
    switcher_.reset();
    preparer_.reset();
    show_.reset();
    pictures_.reset();
}

bool TfrmSaver::FormCloseQuery() {
    Win32CloseQuery system(window_);
    return vistello::FormCloseQuery(system, mouseMoves_);
}

void TfrmSaver::Close() {
    // The password dialog runs its own message loop; input that reaches the
    // form meanwhile must not ask a second time.
    if (inCloseQuery_ || destroyed_) return;
    inCloseQuery_ = true;
    const bool allowed = FormCloseQuery();
    inCloseQuery_ = false;
    if (allowed) DestroyWindow(window_);
}

void TfrmSaver::Run() {
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(window_);
    UpdateWindow(window_);
    if (preparer_) StartGathering();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

PictureSize TfrmSaver::LoadNextPicture() {
    // Every picture was prepared by the worker. None ready yet (Parading's
    // next crossing): the current picture goes round again.
    const std::optional<TLoadStep> prepared = switcher_->LoadNextPicture();
    if (!prepared) return {pictures_->Size().Width, pictures_->Size().Height};
    const TLoadStep& step = *prepared;
    if (step.Caption.Text) canvas_->SetCaptionText(*step.Caption.Text);
    if (step.Caption.Visible) canvas_->SetCaptionVisible(*step.Caption.Visible);
    canvas_->SetPicture(pictures_->Picture());
    canvas_->SetPictureControlSize(step.Size.Width, step.Size.Height);
    return {step.Size.Width, step.Size.Height};
}

int TfrmSaver::Next(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(generator_);
}

void TfrmSaver::tmrSwitchPictureTimer() {
    // Only a picture that is ready is switched to; otherwise the switch waits
    // for the worker's message and the current picture stays.
    if (switcher_->SwitchTick()) show_->SwitchTick();
}

void TfrmSaver::PictureReady() {
    if (switcher_->PictureReady()) show_->SwitchTick();
}

void TfrmSaver::tmrMovePictureTimer() { show_->MoveTick(); }
void TfrmSaver::tmrMouseMovesTimer() { mouseMoves_.Reset(); }

LRESULT CALLBACK TfrmSaver::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TfrmSaver* form = nullptr;
    if (message == WM_NCCREATE) {
        form = static_cast<TfrmSaver*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->window_ = window;
    } else {
        form = reinterpret_cast<TfrmSaver*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    }
    if (!form) return DefWindowProcA(window, message, wParam, lParam);
    return form->Handle(message, wParam, lParam);
}

LRESULT TfrmSaver::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            if (canvas_) {
                canvas_->Paint();
                return 0;
            }
            break;
        case WM_TIMER:
            if (destroyed_) return 0;
            if (monitorShows_ && monitorShows_->OnTimer(wParam)) return 0;
            if (wParam == kMouseTimer) {
                tmrMouseMovesTimer();
                return 0;
            }
            if (!show_) return 0;
            if (wParam == kSwitchTimer)
                tmrSwitchPictureTimer();
            else if (wParam == kMoveTimer)
                tmrMovePictureTimer();
            canvas_->Flush();
            return 0;
        case TMonitorShows::kPictureReadyMessage:
            if (monitorShows_ && !destroyed_) monitorShows_->OnPictureReady(wParam);
            return 0;
        case kPictureReadyMessage:
            if (destroyed_ || terminated_ || !preparer_) return 0;
            WorkerReady();
            if (!destroyed_) canvas_->Flush();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN: Close(); return message == WM_XBUTTONDOWN ? TRUE : 0;
        case WM_MOUSEMOVE:
            if (mouseMoves_.OnMouseMove()) Close();
            return 0;
        case WM_SYSCOMMAND:
            // The system's request to start a screen saver: answered, not passed on.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
            break;
        case WM_CLOSE: Close(); return 0;
        case WM_DISPLAYCHANGE:
            // New covers in the background colour; the covers' shows end.
            monitorShows_.reset();
            if (covers_ && !destroyed_) covers_->Layout(window_);
            break;
        case WM_ENDSESSION:
            if (wParam) FormDestroy();
            return 0;
        case WM_DESTROY:
            FormDestroy();
            PostQuitMessage(0);
            return 0;
        default: break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace vistello

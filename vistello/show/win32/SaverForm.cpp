#include "SaverForm.h"

#include <chrono>
#include <exception>
#include <string>

#include "DeckStateFile.h"
#include "FileHeaderSize.h"
#include "FindFileLister.h"
#include "FormHelpers.h"
#include "GdiSaverCanvas.h"
#include "PictureList.h"
#include "SettingsLocation.h"
#include "WicMetadataReader.h"
#include "WicPictureTypes.h"
#include "Win32CloseQuery.h"
#include "win32/Dpi.h"
#include "win32/Files.h"

namespace vistello {
namespace {

constexpr const char kWindowClass[] = "TfrmSaver";
constexpr UINT_PTR kMouseTimer = 3;
// The shows' timers: the primary monitor's, then each cover's.
constexpr UINT_PTR kPrimaryTimers = 10;
constexpr UINT_PTR kCoverTimers = 100;
// Posted by a show's worker when its next picture (or the list) is ready;
// wParam 0 is the primary monitor's show, 1 and on the covers'.
constexpr UINT kPictureReadyMessage = WM_APP + 1;
constexpr WPARAM kPrimaryNotice = 0;
constexpr WPARAM kFirstCoverNotice = 1;

// The task bar belongs to the desktop process: ShowWindow would wait for its
// answer (seconds, when it is busy), so the command is only posted.
void ShowTaskBar(int command) {
    if (HWND tray = FindWindowA("Shell_TrayWnd", nullptr)) ShowWindowAsync(tray, command);
}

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
    scale_ = TShowScale(savers::PrimaryMonitorDpi());
    // Borderless, always on top, owned by the hidden application window so it
    // has no task-bar button of its own.
    window_ = CreateWindowExA(WS_EX_TOPMOST, kWindowClass, kApplicationTitle, WS_POPUP, 0, 0, screenWidth_,
                              screenHeight_, application_, nullptr, instance_, this);
    if (!window_) return false;
    // What the start-up could not do is said, once the system has what the
    // form took back; anything else is not caught here and shows as the
    // fault it is.
    std::string failure;
    try {
        FormCreate();
    } catch (const std::exception& error) {
        failure = error.what();
        terminated_ = true;
    }
    if (terminated_) {
        DestroyWindow(window_);
        if (!failure.empty()) {
            OutputDebugStringA(("Vistello: the start failed: " + failure + "\n").c_str());
            MessageBoxA(application_, failure.c_str(), kApplicationTitle, MB_OK | MB_SETFOREGROUND);
        }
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
    mouseMoves_.Reset();
    SetTimer(window_, kMouseTimer, MouseMoveCounter::kResetIntervalMs, nullptr);

    // Everything that may take long runs on the show's worker: the imaging
    // component, the walk through the folders and every picture, the first
    // included. The window meanwhile shows the background colour and takes
    // input.
    TMonitorArea area;
    area.Window = window_;
    area.Notices = window_;
    area.Width = screenWidth_;
    area.Height = screenHeight_;
    area.Dpi = scale_.Dpi();
    area.ReadyMessage = kPictureReadyMessage;
    area.ReadyParam = kPrimaryNotice;
    area.FirstTimer = kPrimaryTimers;
    primary_ = MakeMonitorShow(settings_, area, [this](int n) { return Next(n); });
    PreparePictures(0, primary_->Pictures());
}

void TfrmSaver::PreparePictures(std::size_t monitor, TShowPictures& pictures) {
    // For a debugger or Wine's debug channel: what each monitor shows.
    // A Pan and Zoom show hears of its pictures on its drawing thread: the
    // notice holds the deck as it is now (it is given again with the deck).
    pictures.OnShown([monitor, deck = deck_.get()](const std::string& path) {
        OutputDebugStringA(("Vistello: monitor " + std::to_string(monitor) + " shows " + path + "\n").c_str());
        if (deck) deck->Shown(monitor, path);
    });
    if (deck_) pictures.DealFrom(deck_->DealFor(monitor));
}

std::vector<TShape> TfrmSaver::MonitorShapes() {
    std::vector<TShape> shapes{MonitorShape(screenWidth_, screenHeight_)};
    for (std::size_t i = 0; i < CoverCount(); ++i) {
        RECT client{};
        GetClientRect(covers_->Window(i), &client);
        shapes.push_back(MonitorShape(client.right, client.bottom));
    }
    return shapes;
}

void TfrmSaver::StartDeck() {
    if (deck_ || !*deckSlot_) return;
    deck_ = std::move(*deckSlot_);
    deck_->Start();
    PreparePictures(0, primary_->Pictures());
}

void TfrmSaver::GatherList() {
    primary_->Pictures().GatherList(
        [settings = settings_, seed = generator_(), deckSlot = deckSlot_, shapes = MonitorShapes()](
            const std::function<bool()>& cancelled, const TNextPicturePreparer::FirstPicture& firstPicture) {
            TFindFileLister lister;
            const TPictureTypes allTypes = settings.GetAllPictureTypes()
                                               ? TPictureTypes::FromExtensions(InstalledPictureExtensions())
                                               : TPictureTypes::Classic();
            std::mt19937 generator(seed);
            const TRandomFunction random = [&generator](int n) {
                return std::uniform_int_distribution<int>(0, n - 1)(generator);
            };
            TPictureListOptions options = TPictureListOptions::From(settings, allTypes);
            options.Cancelled = cancelled;
            // Favourites: the pictures' ratings are read as they are found,
            // those of files unchanged since an earlier run from its cache.
            std::shared_ptr<TRatingCache> ratings;
            if (const int stars = settings.GetMinimumRating(); stars > 0) {
                ratings = LoadRatingCache();
                options.MakeKeepTest = [stars, ratings] { return MinimumRatingFilter(stars, ratings); };
                // Files unchanged since they were read are answered by the
                // walk itself: a later run hands the threads only what is new.
                options.KnownKeep = [stars, ratings](const std::string& path, TFileStamp stamp) -> std::optional<bool> {
                    if (stamp == TFileStamp{}) return std::nullopt;
                    if (const std::optional<int> known = ratings->Find(path, stamp)) return *known >= stars;
                    return std::nullopt;
                };
            }
            // A large tree takes a while: its first picture goes up meanwhile,
            // in Random order a random one of the first found.
            if (options.IncludeSubfolders) options.OnFirstPicture = firstPicture;
            if (settings.GetSortOrder() == soRandom) options.FirstPictureChoice = random;
            TPictureList list = BuildPictureList(settings, lister, options);
            // A walk cut short has not met every file: the cache stays as it was.
            if (ratings && ratings->Changed() && !cancelled()) SaveRatingCache(*ratings);
            // With Never Repeat the deck shuffles, and goes on from where the
            // last run stopped; monitors of both shapes deal from a deck too,
            // in the list's own order.
            const bool never = UsesDeck(settings);
            if (!never && ClassifyPictureList(list) == TPictureListSize::Several)
                OrderPictureList(list, settings.GetSortOrder(), random, options.IncludeSubfolders);
            const bool byShape = settings.GetEveryMonitor() && BothShapes(shapes);
            if ((never || byShape) && !list.empty()) {
                const std::wstring statePath = DeckStateFilePath();
                TDeckFiles files{[statePath] { return ReadDeckStateFile(statePath); },
                                 [statePath](const std::vector<std::uint8_t>& bytes) {
                                     if (!statePath.empty()) WriteDeckStateFile(statePath, bytes);
                                 },
                                 [](const std::string& path) { return UprightFileSize(savers::LongPath(path)); }};
                *deckSlot = std::make_unique<TShowDeck>(list, settings, std::move(files), seed, shapes);
            }
            // For a debugger or Wine's debug channel: when the walk ended, and with what.
            OutputDebugStringA(("Vistello: " + std::to_string(list.size()) + " pictures listed\n").c_str());
            return list;
        });
}

void TfrmSaver::PrimaryWorkerReady() {
    TShowPictures& pictures = primary_->Pictures();
    std::optional<TPictureList> list = pictures.TakeList();
    if (list) StartDeck();
    std::optional<std::string> ready;
    if (pictures.Ready()) ready = pictures.ReadyPath();
    startup_.WorkerReady(std::move(list), ready);
}

void TfrmSaver::EndWithoutPictures() {
    // The message stands alone, as it did before the window existed.
    ShowWindow(window_, SW_HIDE);
    monitorShows_.reset();
    covers_.reset();
    ShowCursor(TRUE);
    MessageBoxA(application_, NoPicturesMessage, kApplicationTitle, MB_OK | MB_SETFOREGROUND);
    terminated_ = true;
    DestroyWindow(window_);
}

void TfrmSaver::StartWithReady() {
    // It switches once the complete list is there.
    primary_->Pictures().BeginWithReady();
    primary_->SetSwitching(false);
    primary_->Start();
}

void TfrmSaver::Begin(TPictureList share, bool switching) {
    primary_->Pictures().Begin(std::move(share));
    primary_->SetSwitching(switching);
}

void TfrmSaver::ContinueWith(TPictureList share, bool switching) {
    primary_->Pictures().ContinueWith(std::move(share));
    primary_->SetSwitching(switching);
}

void TfrmSaver::StartShow() { primary_->Start(); }
void TfrmSaver::PictureReady() { primary_->OnPictureReady(); }

std::size_t TfrmSaver::CoverCount() { return settings_.GetEveryMonitor() && covers_ ? covers_->Count() : 0; }

void TfrmSaver::StartCoverShows(std::vector<TPictureList> shares) {
    monitorShows_ = std::make_unique<TMonitorShows>(
        window_, *covers_, settings_, std::move(shares), [this](int n) { return Next(n); }, kPictureReadyMessage,
        kFirstCoverNotice, kCoverTimers,
        [this](std::size_t cover, TShowPictures& pictures) { PreparePictures(cover + 1, pictures); });
}

void TfrmSaver::EndCoverShows() { monitorShows_.reset(); }

void TfrmSaver::LayoutCovers() {
    if (covers_) covers_->Layout(window_);
}

void TfrmSaver::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The covers' shows first: they paint into the covers.
    const bool coversEnded = !monitorShows_ || monitorShows_->Stop();
    monitorShows_.reset();
    covers_.reset();
    KillTimer(window_, kMouseTimer);
    ShowCursor(TRUE);
    ShowTaskBar(SW_SHOWNORMAL);
    SetScreenSaverRunning(false);
    // The deck's last state, written on its keeper's thread before a worker
    // that hangs could end the process (no show deals or shows any more).
    if (deck_) deck_->Finish();
    // The worker ends with the form. One that hangs in a decode or on a
    // folder cannot be stopped and may hold a lock of the loader or the heap:
    // the process ends here and now, everything above already given back,
    // rather than run its exit code beside it. So does a drawing thread still
    // in its frame, which is not waited for.
    const bool primaryEnded = !primary_ || primary_->Stop();
    if (!primaryEnded || !coversEnded) TerminateProcess(GetCurrentProcess(), 0);
    primary_.reset();
}

bool TfrmSaver::CloseQuery() {
    if (destroyed_) return false;
    Win32CloseQuery system(window_);
    return FormCloseQuery(system, mouseMoves_);
}

void TfrmSaver::Close() { DestroyWindow(window_); }

void TfrmSaver::Run() {
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(window_);
    UpdateWindow(window_);
    if (primary_) startup_.WindowShown();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int TfrmSaver::Next(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(generator_);
}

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

void TfrmSaver::SteerShow(TShowCommand command) {
    // The monitor under the mouse: the primary first, then the covers.
    std::vector<TScreenRect> monitors{{0, 0, screenWidth_, screenHeight_}};
    for (std::size_t i = 0; covers_ && i < covers_->Count(); ++i) {
        RECT r{};
        GetWindowRect(covers_->Window(i), &r);
        monitors.push_back({r.left, r.top, r.right, r.bottom});
    }
    POINT mouse{};
    GetCursorPos(&mouse);
    const std::size_t under = MonitorUnderMouse(monitors, mouse.x, mouse.y);
    TMonitorShow* show = under == 0 ? primary_.get() : monitorShows_ ? monitorShows_->Show(under - 1) : nullptr;
    if (!show) return;
    switch (command) {
        case TShowCommand::Next: show->ShowNext(); break;
        case TShowCommand::Previous: show->ShowPrevious(); break;
        case TShowCommand::PauseResume: show->TogglePause(); break;
        case TShowCommand::EndSaver: break;
    }
}

bool TfrmSaver::HandleInput(UINT message, WPARAM wParam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const TShowCommand command =
                ShowCommandForKey(static_cast<int>(wParam), message == WM_SYSKEYDOWN, settings_.GetKeysControlShow());
            if (command == TShowCommand::EndSaver)
                startup_.Input();
            else if (!destroyed_)
                SteerShow(command);
            return true;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: startup_.Input(); return true;
        case WM_XBUTTONDOWN:
            startup_.Input();
            result = TRUE;
            return true;
        case WM_MOUSEMOVE:
            if (mouseMoves_.OnMouseMove()) startup_.Input();
            return true;
        default: return false;
    }
}

LRESULT TfrmSaver::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result; HandleInput(message, wParam, result)) return result;
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            if (primary_) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(window_, &ps);
                primary_->Paint(dc, ps.rcPaint);
                EndPaint(window_, &ps);
                return 0;
            }
            break;
        case WM_TIMER:
            if (destroyed_) return 0;
            if (wParam == kMouseTimer)
                mouseMoves_.Reset();
            else if (!(monitorShows_ && monitorShows_->OnTimer(wParam)) && primary_)
                primary_->OnTimer(wParam);
            return 0;
        case kPictureReadyMessage:
            if (destroyed_ || terminated_ || !primary_) return 0;
            if (wParam == kPrimaryNotice)
                PrimaryWorkerReady();
            else if (monitorShows_)
                monitorShows_->OnPictureReady(wParam);
            return 0;
        case WM_SYSCOMMAND:
            // The system's request to start a screen saver: answered, not passed on.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
            break;
        case WM_CLOSE: startup_.Input(); return 0;
        case WM_DISPLAYCHANGE:
            // New covers in the background colour; the covers' shows end.
            if (!destroyed_) startup_.DisplayChanged();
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

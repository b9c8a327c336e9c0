// PuzzleMaker.exe: one window to make a puzzle saver from a picture and a
// message. The window shows and forwards; PuzzleMakerModel decides.
//
//   PuzzleMaker.exe [PICTURE]          the window, with PICTURE chosen
//   PuzzleMaker.exe /make PICTURE OUT  no window: saves OUT as Save would with
//                                      "Fit my screen" (for timing runs);
//                                      exit status 0 with the time it took
//                                      on standard output, or 1 with the
//                                      problem on standard error
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "Compose.h"
#include "MakerIds.h"
#include "MakerModel.h"
#include "MakerSystem.h"
#include "win32/Com.h"
#include "win32/Handles.h"
#include "win32/Folders.h"
#include "win32/Resource.h"
#include "win32/Text.h"

namespace puzzlemaker {
namespace {

Bytes BareSaver() {
    const auto saver = savers::ResourceBytes(nullptr, IDR_BARE_SAVER);
    return Bytes(saver.begin(), saver.end());
}

ScreenSize PrimaryScreen() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// The model and its seams, for the life of the window.
struct Maker {
    PackPictureReader pictures;
    Win32Files files;
    Win32DesktopSettings desktop;
    Win32ProgramRunner runner;
    PuzzleMakerModel model;
    explicit Maker(HWND window)
        : runner(window), model(BareSaver(), PrimaryScreen(), pictures, files, desktop, runner) {}
};

std::wstring TextOf(HWND control) {
    std::wstring text(GetWindowTextLengthW(control) + 1, L'\0');
    text.resize(GetWindowTextW(control, text.data(), static_cast<int>(text.size())));
    return text;
}

void Tell(HWND window, const std::string& problem) {
    MessageBoxW(window, savers::Widen(problem).c_str(), savers::Widen(kApplicationTitle).c_str(),
                MB_OK | MB_ICONWARNING);
}

// A problem as a warning, a notice of what was done as information.
void Tell(HWND window, const Outcome& outcome) {
    if (!outcome.Ok()) {
        Tell(window, outcome.problem);
    } else if (!outcome.notice.empty()) {
        MessageBoxW(window, savers::Widen(outcome.notice).c_str(), savers::Widen(kApplicationTitle).c_str(),
                    MB_OK | MB_ICONINFORMATION);
    }
}

// Posted by a picture reader thread: wParam the read's ticket, lParam a
// LoadedPicture* that the window then owns.
constexpr UINT kPictureRead = WM_APP + 1;

// Picture reads still running; the process must not run its exit code
// under one that may hold a lock inside the codecs.
std::atomic<int> g_runningReads{0};

// Reads a picture for the preview on a thread of its own, so the window
// stays responsive, and posts what it read to `window`.
void ReadInBackground(HWND window, std::string path, ScreenSize screen, WPARAM ticket) {
    ++g_runningReads;
    std::thread([=] {
        PackPictureReader pictures;
        auto loaded = std::make_unique<LoadedPicture>(LoadPicture(pictures, path, screen));
        if (PostMessageW(window, kPictureRead, ticket, reinterpret_cast<LPARAM>(loaded.get()))) loaded.release();
        --g_runningReads;
    }).detach();
}

// A folder of the user's (CSIDL_PERSONAL), or empty.
std::wstring UserFolder(int which) {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return folder;
}

// "Pictures\0*.jpg;...\0...\0\0" for the Open dialog.
std::wstring OpenFilter() {
    std::wstring filter;
    for (const FileTypeFilter& f : PictureFilters()) {
        filter += savers::Widen(f.description) + L'\0' + savers::Widen(f.patterns) + L'\0';
    }
    return filter + L'\0';
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

class MakerWindow {
public:
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lParam);
        auto* self = reinterpret_cast<MakerWindow*>(GetWindowLongPtrW(window, DWLP_USER));
        return self ? self->Handle(window, message, wParam, lParam) : FALSE;
    }

    explicit MakerWindow(std::wstring firstPicture) : m_firstPicture(std::move(firstPicture)) {}

private:
    INT_PTR Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_INITDIALOG:
                Init(window);
                // Start where the next step is: the message once there is a picture.
                SetFocus(GetDlgItem(window, m_firstPicture.empty() ? IDC_BROWSE : IDC_MESSAGE));
                return FALSE;
            case kPictureRead: {
                std::unique_ptr<LoadedPicture> loaded(reinterpret_cast<LoadedPicture*>(lParam));
                if (wParam == m_ticket) PictureRead(*loaded);
                return TRUE;
            }
            case WM_SETCURSOR:
                if (!m_reading) return FALSE;
                // Busy, but still taking input.
                SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32650) /* IDC_APPSTARTING */));
                SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
                return TRUE;
            case WM_DROPFILES: {
                HDROP drop = reinterpret_cast<HDROP>(wParam);
                std::wstring path(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
                path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
                DragFinish(drop);
                ChoosePicture(path);
                return TRUE;
            }
            case WM_DRAWITEM:
                if (wParam == IDC_PREVIEW) DrawPreview(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            case WM_COMMAND: Command(LOWORD(wParam), HIWORD(wParam)); return TRUE;
            case WM_CLOSE: Once([&] { Close(); }); return TRUE;
        }
        return FALSE;
    }

    void Init(HWND window) {
        m_window = window;
        m_maker = std::make_unique<Maker>(window);
        HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAKER));
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        SetDlgItemTextW(window, IDC_BROWSE, L"&Browse\u2026");
        SetDlgItemTextW(window, IDC_FONT, L"&Font\u2026");
        SetDlgItemTextW(window, IDC_SAVE, L"Sa&ve\u2026");
        CheckRadioButton(window, IDC_FIT_SCREEN, IDC_ORIGINAL_SIZE, IDC_FIT_SCREEN);
        ShowFont();
        DragAcceptFiles(window, TRUE);
        if (!m_firstPicture.empty()) ChoosePicture(m_firstPicture, true);
    }

    // Runs what a button does unless a button's action is under way: a
    // dialog's own message loop still delivers the clicks and keys queued
    // for this window before the dialog took the input, and a button must
    // not act again while its dialog is open.
    template <typename Action>
    void Once(Action action) {
        if (m_acting) return;
        struct Acting {
            bool& flag;
            explicit Acting(bool& f) : flag(f) { flag = true; }
            ~Acting() { flag = false; }
        } acting(m_acting);
        action();
    }

    void Command(int id, int code) {
        MakerValues& values = m_maker->model.values;
        switch (id) {
            case IDC_BROWSE: Once([&] { Browse(); }); break;
            case IDC_MESSAGE:
                if (code == EN_CHANGE) {
                    values.message = savers::Narrow(TextOf(GetDlgItem(m_window, IDC_MESSAGE)));
                    RedrawPreview();
                }
                break;
            case IDC_FONT: Once([&] { ChooseMessageFont(); }); break;
            case IDC_FIT_SCREEN:
            case IDC_ORIGINAL_SIZE:
                values.size = IsDlgButtonChecked(m_window, IDC_ORIGINAL_SIZE) == BST_CHECKED ? PictureSize::Original
                                                                                             : PictureSize::FitScreen;
                break;
            case IDC_USE_AS_SAVER:
                values.useAsScreenSaver = IsDlgButtonChecked(m_window, IDC_USE_AS_SAVER) == BST_CHECKED;
                break;
            case IDC_TRY: Once([&] { WithWaitCursor([&] { return m_maker->model.TryIt(); }); }); break;
            case IDC_SAVE: Once([&] { Save(); }); break;
            case IDCANCEL: Once([&] { Close(); }); break;  // also Esc, wherever the focus is
        }
    }

    // Closing with unsaved work asks first.
    void Close() {
        if (m_maker->model.HasUnsavedWork()) {
            const int answer = MessageBoxW(m_window, L"Do you want to save your puzzle before you close Puzzle Maker?",
                                           savers::Widen(kApplicationTitle).c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL || (answer == IDYES && !Save())) return;
        }
        EndDialog(m_window, 0);
    }

    template <typename Action>
    Outcome WithWaitCursor(Action action) {
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514) /* IDC_WAIT */));
        const Outcome outcome = action();
        SetCursor(previous);
        Tell(m_window, outcome);
        return outcome;
    }

    // Reads the picture off this thread; PictureRead takes it. A newer
    // choice makes an older read's result be dropped.
    void ChoosePicture(const std::wstring& path, bool atStart = false) {
        m_readingAtStart = atStart;
        SetReading(true);
        ReadInBackground(m_window, savers::Narrow(path), m_maker->model.Screen(), ++m_ticket);
    }

    void PictureRead(const LoadedPicture& loaded) {
        SetReading(false);
        const Outcome outcome = m_maker->model.AcceptPicture(loaded, m_readingAtStart);
        if (outcome.Ok()) SetDlgItemTextW(m_window, IDC_PICTURE_PATH, savers::Widen(loaded.path).c_str());
        RedrawPreview();
        Tell(m_window, outcome);
    }

    // While a picture is read the preview says so and what needs the
    // picture waits; everything else keeps working.
    void SetReading(bool reading) {
        m_reading = reading;
        for (int id : {IDC_TRY, IDC_SAVE}) EnableWindow(GetDlgItem(m_window, id), !reading);
        RedrawPreview();
        POINT cursor;
        GetCursorPos(&cursor);
        SetCursorPos(cursor.x, cursor.y);  // the cursor shows it at once
    }

    void Browse() {
        wchar_t path[32768] = {};
        const std::wstring filter = OpenFilter();
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = m_window;
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrFile = path;
        ofn.nMaxFile = static_cast<DWORD>(std::size(path));
        ofn.lpstrTitle = L"Choose a picture";
        // The first time in the user's Pictures folder, then where the
        // chosen picture is.
        const std::wstring chosen = savers::Widen(m_maker->model.values.picturePath);
        const std::wstring folder = chosen.empty() ? savers::Widen(savers::PicturesFolder()) : FolderOf(chosen);
        ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
        if (GetOpenFileNameW(&ofn)) ChoosePicture(path);
    }

    void ChooseMessageFont() {
        MessageFont& font = m_maker->model.values.font;
        LOGFONTW logFont{};
        const std::wstring face = savers::Widen(font.face);
        savers::CopyWholeCharacters(logFont.lfFaceName, LF_FACESIZE, face);
        logFont.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
        logFont.lfItalic = font.italic;
        logFont.lfCharSet = DEFAULT_CHARSET;
        logFont.lfHeight = -16;
        CHOOSEFONTW choose{};
        choose.lStructSize = sizeof choose;
        choose.hwndOwner = m_window;
        choose.lpLogFont = &logFont;
        choose.rgbColors = font.color;
        // The saver chooses the size itself, so the dialog offers none.
        choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_NOSIZESEL;
        if (!ChooseFontW(&choose)) return;
        font.face = savers::Narrow(logFont.lfFaceName);
        font.bold = logFont.lfWeight >= FW_SEMIBOLD;
        font.italic = logFont.lfItalic != 0;
        font.color = choose.rgbColors & 0xFFFFFF;
        ShowFont();
        RedrawPreview();
        if (const std::string warning = m_maker->model.ColorWarning(); !warning.empty()) Tell(m_window, warning);
    }

    void ShowFont() {
        SetDlgItemTextW(m_window, IDC_FONT_NAME, savers::Widen(FontDescription(m_maker->model.values.font)).c_str());
    }

    // True when the puzzle was saved.
    bool Save() {
        if (const Outcome ready = m_maker->model.Check(); !ready.Ok()) {
            Tell(m_window, ready.problem);
            return false;
        }
        const MakerValues& values = m_maker->model.values;
        wchar_t path[32768] = {};
        savers::CopyWholeCharacters(path, std::size(path), savers::Widen(DefaultSaveName(values.picturePath)));
        // Documents, not the photo's folder, which may be tidied some day.
        const std::wstring folder = UserFolder(CSIDL_PERSONAL);
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = m_window;
        ofn.lpstrFilter = L"Screen savers (*.scr)\0*.scr\0\0";
        ofn.lpstrFile = path;
        ofn.nMaxFile = static_cast<DWORD>(std::size(path));
        ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        ofn.lpstrDefExt = L"scr";
        ofn.lpstrTitle = L"Save the puzzle";
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
        if (!GetSaveFileNameW(&ofn)) return false;
        WithWaitCursor([&] { return m_maker->model.Save(savers::Narrow(path)); });
        // Written, even when making it the screen saver failed.
        return !m_maker->model.HasUnsavedWork();
    }

    void RedrawPreview() { InvalidateRect(GetDlgItem(m_window, IDC_PREVIEW), nullptr, FALSE); }

    // Two panes shaped like the screen: the finished picture as the saver
    // shows it, and the message as the saver fits it.
    void DrawPreview(const DRAWITEMSTRUCT& item) {
        const RECT& box = item.rcItem;
        const int width = box.right - box.left, height = box.bottom - box.top;
        const savers::MemoryDc memoryDc(CreateCompatibleDC(item.hDC));
        const savers::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(item.hDC, width, height));
        const savers::SelectedObject selected(memoryDc.Get(), bitmap.Get());
        HDC memory = memoryDc.Get();
        FillRect(memory, &box, GetSysColorBrush(COLOR_BTNFACE));

        const ScreenSize screen = PrimaryScreen();
        const int gap = 8;
        int paneW = (width - gap) / 2, paneH = paneW * screen.height / std::max(1, screen.width);
        if (paneH > height) {
            paneH = height;
            paneW = paneH * screen.width / std::max(1, screen.height);
        }
        const int top = (height - paneH) / 2, left = (width - 2 * paneW - gap) / 2;
        const RECT picturePane{left, top, left + paneW, top + paneH};
        const RECT messagePane{left + paneW + gap, top, left + 2 * paneW + gap, top + paneH};
        DrawPicturePane(memory, picturePane);
        DrawMessagePane(memory, messagePane);

        BitBlt(item.hDC, box.left, box.top, width, height, memory, 0, 0, SRCCOPY);
    }

    static void FillBackground(HDC dc, const RECT& pane) {
        FillRect(dc, &pane, savers::GdiObject<HBRUSH>(CreateSolidBrush(RGB(192, 192, 192))).Get());
    }

    void DrawPicturePane(HDC dc, const RECT& pane) {
        FillBackground(dc, pane);
        if (m_reading) {
            RECT box = pane;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            const savers::SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
            DrawTextW(dc, L"Reading the picture\u2026", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            return;
        }
        const RgbImage* picture = m_maker->model.PreviewPicture();
        if (!picture) return;
        const puzzle::Rect place =
            puzzle::WholePictureRect(pane.right - pane.left, pane.bottom - pane.top, picture->width, picture->height);
        const Bytes& rows = m_previewRows.For(*picture, m_maker->model.PreviewVersion());
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = picture->width;
        info.bmiHeader.biHeight = -picture->height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, pane.left + place.left, pane.top + place.top, place.Width(), place.Height(), 0, 0,
                      picture->width, picture->height, rows.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }

    savers::GdiObject<HFONT> MessageFontOf(HDC dc, int tenths, bool styled) {
        const MessageFont& font = m_maker->model.values.font;
        LOGFONTW logFont{};
        logFont.lfHeight = puzzle::PointFontHeight(GetDeviceCaps(dc, LOGPIXELSY), tenths);
        logFont.lfCharSet = DEFAULT_CHARSET;
        savers::CopyWholeCharacters(logFont.lfFaceName, LF_FACESIZE, savers::Widen(font.face));
        if (styled) {
            logFont.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
            logFont.lfItalic = font.italic;
        }
        return savers::GdiObject<HFONT>(CreateFontIndirectW(&logFont));
    }

    void DrawMessagePane(HDC dc, const RECT& pane) {
        FillBackground(dc, pane);
        std::wstring text = savers::Widen(m_maker->model.values.message);
        if (text.empty()) return;
        const puzzle::Rect area = puzzle::MessageRect(pane.right - pane.left, pane.bottom - pane.top);
        RECT box{pane.left + area.left, pane.top + area.top, pane.left + area.right, pane.top + area.bottom};
        // Measured at 10 points, then sized to fill the box as the saver does.
        RECT measured = box;
        {
            const savers::GdiObject<HFONT> measuring = MessageFontOf(dc, 100, false);
            const savers::SelectedObject selected(dc, measuring.Get());
            // The author's text as it stands: an "&" is no mnemonic here.
            DrawTextW(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
        }
        const int tenths =
            puzzle::MessageFontTenths(area, puzzle::Rect{measured.left, measured.top, measured.right, measured.bottom});
        if (tenths <= 0) return;
        const savers::GdiObject<HFONT> font = MessageFontOf(dc, tenths, true);
        const savers::SelectedObject selected(dc, font.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, m_maker->model.values.font.color);
        // The DC keeps a copy of the clip region: the region itself can go.
        SelectClipRgn(dc, savers::GdiObject<HRGN>(CreateRectRgn(pane.left, pane.top, pane.right, pane.bottom)).Get());
        DrawTextW(dc, text.c_str(), -1, &box, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
        SelectClipRgn(dc, nullptr);
    }

    std::wstring m_firstPicture;
    HWND m_window = nullptr;
    std::unique_ptr<Maker> m_maker;
    PreviewRows m_previewRows;
    WPARAM m_ticket = 0;
    bool m_reading = false;
    bool m_readingAtStart = false;
    bool m_acting = false;  // a button's action, and with it its dialog, is under way
};

// The hidden /make switch: what Save does, without a window.
int MakeWithoutWindow(const std::wstring& picture, const std::wstring& out) {
    PackPictureReader pictures;
    Win32Files files;
    Win32DesktopSettings desktop;
    Win32ProgramRunner runner;
    PuzzleMakerModel model(BareSaver(), PrimaryScreen(), pictures, files, desktop, runner);
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome = model.ChoosePicture(savers::Narrow(picture));
    if (outcome.Ok()) outcome = model.Save(savers::Narrow(out));
    if (outcome.Ok()) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // The processor time too: on a busy machine it says more than the clock.
        FILETIME created, ended, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
        const auto hundredNs = [](const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
        std::printf("made in %lld ms (processor %llu ms)\n", static_cast<long long>(ms),
                    (hundredNs(kernel) + hundredNs(user)) / 10000);
        return 0;
    }
    std::fprintf(stderr, "%s\n", outcome.problem.c_str());
    return 1;
}

}  // namespace
}  // namespace puzzlemaker

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace puzzlemaker;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args(argv + 1, argv + argc);
    LocalFree(argv);
    if (args.size() == 3 && lstrcmpiW(args[0].c_str(), L"/make") == 0) return MakeWithoutWindow(args[1], args[2]);

    // The common dialogs and the picture codecs want a single-threaded apartment.
    savers::ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    MakerWindow window(args.empty() ? std::wstring() : args[0]);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAKER), nullptr, MakerWindow::Proc,
                    reinterpret_cast<LPARAM>(&window));
    // A picture still being read may hold a lock that exit code would wait for.
    if (g_runningReads > 0) TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}

/*
 * Carries out the maker's file, registry and process requests through Win32, taking narrow strings
 * and widening them for the system calls. Failed writes, and a temporary or saver folder that
 * can't be had, surface as WriteError, sorted by cause in WriteErrorFor; the desktop settings and
 * the program runner throw std::runtime_error with the system's reason. Remove and ShortName
 * report no failure of their own: one gives up quietly, the other returns an empty string.
 */
#include "MakerSystem.h"

#include <algorithm>
#include <stdexcept>

#include "win32/Files.h"
#include "win32/Folders.h"
#include "win32/Handles.h"

namespace puzzlemaker {

namespace {

WriteError WriteErrorFor(const savers::FileError& e) {
    switch (e.Code()) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return WriteError(WriteFailure::DiskFull, e.what());
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return WriteError(WriteFailure::Refused, e.what());
        default: return WriteError(WriteFailure::Other, e.what());
    }
}

}  // namespace

void Win32Files::WriteWhole(const std::string& path, const Bytes& data) {
    try {
        savers::WriteFileAtomically(path, data.data(), data.size());
    } catch (const savers::FileError& e) {
        throw WriteErrorFor(e);
    }
}

std::string Win32Files::TemporaryName(const std::string& extension) {
    // GetTempPathW can return up to MAX_PATH + 1 characters, not counting the terminator.
    wchar_t folder[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, folder)) throw WriteErrorFor(savers::FileError(GetLastError()));
    // Only a name is made here, no file. The process id separates running copies and the counter
    // separates calls: process 1234 gets "Puzzle Maker 1234-1.scr", then "Puzzle Maker
    // 1234-2.scr".
    static unsigned made = 0;
    return savers::Narrow(folder) + "Puzzle Maker " + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++made) + extension;
}

void Win32Files::Remove(const std::string& path) {
    // A program that has just ended may hold its file for a moment.
    const std::wstring name = savers::LongPath(path);
    // Up to 50 tries 100 ms apart, so a file that stays held blocks the caller for about five
    // seconds and is then left in place.
    for (int attempt = 0; attempt < 50 && !DeleteFileW(name.c_str()); ++attempt) {
        const DWORD error = GetLastError();
        // Other errors, such as a file that was never made, won't pass with waiting.
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return;
        Sleep(100);
    }
}

std::string Win32Files::ShortName(const std::string& path) {
    const std::wstring wide = savers::Widen(path);
    // The sizing call counts the terminator and the filling call doesn't, so the resize below
    // trims it: for C:\A.SCR they return 9 and 8. Both return 0 on failure, which ends as an empty
    // string.
    std::wstring out(GetShortPathNameW(wide.c_str(), nullptr, 0), L'\0');
    out.resize(out.empty() ? 0 : GetShortPathNameW(wide.c_str(), out.data(), static_cast<DWORD>(out.size())));
    // A disk without short names gives the long path back.
    if (out.empty() || out.find(L' ') != std::wstring::npos) return {};
    return savers::Narrow(out);
}

std::string Win32Files::ScreenSaverFolder() {
    // The installer's folder, made here when the programs came from the zip.
    const std::string installed = savers::InstalledSaversFolder();
    if (installed.empty()) throw WriteErrorFor(savers::FileError(ERROR_PATH_NOT_FOUND));
    const std::wstring folder = savers::Widen(installed);
    // CreateDirectoryW makes one level at a time, so the first pass makes the parent and the
    // second the folder itself.
    for (std::size_t end : {folder.find_last_of(L'\\'), folder.size()}) {
        if (!CreateDirectoryW(folder.substr(0, end).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            throw WriteErrorFor(savers::FileError(GetLastError()));
    }
    return installed;
}

void Win32DesktopSettings::SetString(const std::string& name, const std::string& value) {
    const std::wstring data = savers::Widen(value);
    // The size is in bytes and includes the terminator: "1" is stored as 4 bytes.
    const LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", savers::Widen(name).c_str(), REG_SZ, data.c_str(),
                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) throw std::runtime_error(savers::ErrorReason(status));
}

void Win32DesktopSettings::ScreenSaverChanged() {
    // Writes ScreenSaveActive and sends WM_SETTINGCHANGE to every window.
    if (!SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE))
        throw std::runtime_error(savers::ErrorReason(GetLastError()));
}

void Win32ProgramRunner::RunAndWait(const std::string& program, const std::string& argument) {
    // CreateProcessW may write into its command line, so this must be a modifiable buffer. The
    // quotes keep a program path with spaces as one argument.
    std::wstring commandLine = L"\"" + savers::Widen(program) + L"\" " + savers::Widen(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(savers::Widen(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        throw std::runtime_error(savers::ErrorReason(GetLastError()));
    const savers::KernelHandle thread(process.hThread);
    const savers::KernelHandle running(process.hProcess);
    // The window stays painted but takes no input until the saver ends.
    if (m_window) EnableWindow(m_window, FALSE);
    // Any result but the process ending leads to emptying the whole queue, since messages already
    // seen but left there would not wake the next wait.
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (m_window) {
        EnableWindow(m_window, TRUE);
        SetForegroundWindow(m_window);
    }
}

}  // namespace puzzlemaker

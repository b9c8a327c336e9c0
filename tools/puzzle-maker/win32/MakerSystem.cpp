#include "MakerSystem.h"

#include <algorithm>
#include <stdexcept>

namespace puzzlemaker {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"";
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    if (message.empty()) message = L"error " + std::to_wstring(error);
    return Utf8(message);
}

namespace {

WriteError WriteErrorFor(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return WriteError(WriteFailure::DiskFull, SystemMessage(error));
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return WriteError(WriteFailure::Refused, SystemMessage(error));
        default: return WriteError(WriteFailure::Other, SystemMessage(error));
    }
}

}  // namespace

void Win32Files::WriteWhole(const std::string& path, const Bytes& data) {
    const std::wstring target = Wide(path);
    // A name of its own in the same folder, so the rename never crosses disks.
    const std::wstring temp =
        target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L".tmp";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw WriteErrorFor(GetLastError());
    DWORD error = ERROR_SUCCESS;
    std::size_t done = 0;
    while (done < data.size() && error == ERROR_SUCCESS) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, data.data() + done, chunk, &written, nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_DISK_FULL;
        done += written;
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temp.c_str());
        throw WriteErrorFor(error);
    }
}

std::string Win32Files::TemporaryName(const std::string& extension) {
    wchar_t folder[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, folder)) throw WriteErrorFor(GetLastError());
    static unsigned made = 0;
    return Utf8(folder) + "Puzzle Maker " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made) +
           extension;
}

void Win32Files::Remove(const std::string& path) {
    // A program that has just ended may hold its file for a moment.
    const std::wstring name = Wide(path);
    for (int attempt = 0; attempt < 50 && !DeleteFileW(name.c_str()); ++attempt) {
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return;
        Sleep(100);
    }
}

std::string Win32Files::ShortName(const std::string& path) {
    const std::wstring wide = Wide(path);
    std::wstring out(GetShortPathNameW(wide.c_str(), nullptr, 0), L'\0');
    out.resize(out.empty() ? 0 : GetShortPathNameW(wide.c_str(), out.data(), static_cast<DWORD>(out.size())));
    // A disk without short names gives the long path back.
    if (out.empty() || out.find(L' ') != std::wstring::npos) return {};
    return Utf8(out);
}

void Win32DesktopSettings::SetString(const std::string& name, const std::string& value) {
    const std::wstring data = Wide(value);
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", Wide(name).c_str(), REG_SZ,
                                           data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) throw std::runtime_error(SystemMessage(status));
}

void Win32DesktopSettings::ScreenSaverChanged() {
    // Writes ScreenSaveActive and sends WM_SETTINGCHANGE to every window.
    if (!SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE))
        throw std::runtime_error(SystemMessage(GetLastError()));
}

void Win32ProgramRunner::RunAndWait(const std::string& program, const std::string& argument) {
    std::wstring commandLine = L"\"" + Wide(program) + L"\" " + Wide(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(Wide(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        throw std::runtime_error(SystemMessage(GetLastError()));
    CloseHandle(process.hThread);
    // The window stays painted but takes no input until the saver ends.
    if (m_window) EnableWindow(m_window, FALSE);
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    CloseHandle(process.hProcess);
    if (m_window) {
        EnableWindow(m_window, TRUE);
        SetForegroundWindow(m_window);
    }
}

}  // namespace puzzlemaker

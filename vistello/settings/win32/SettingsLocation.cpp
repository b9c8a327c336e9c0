/*
 * Builds the SettingsLocation for this machine: the path of the shared file in the Windows
 * directory, the path of the per-user copy under VirtualStore, and the code page and file
 * functions to use on both. Paths travel as UTF-8 and become wide text right before each system
 * call. The three functions at the end pass a freshly built location to the overloads that take
 * one, so the folders are asked for again on each call. The code page and file objects are
 * function statics, so the pointers stored in a location stay valid after it is copied or
 * returned.
 */
#include "SettingsLocation.h"

#include <windows.h>
#include <shlobj.h>

#include "win32/Files.h"
#include "win32/Folders.h"
#include "win32/Text.h"
#include "win32/Handles.h"

namespace vistello {

namespace {

std::string WindowsDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    // When the buffer is too small the function returns the size it needs, so a length above
    // MAX_PATH means that nothing usable was stored.
    if (length == 0 || length > MAX_PATH) return "C:\\Windows";
    return savers::Narrow(std::wstring_view(buffer, length));
}

std::string LocalAppDataFolder() {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) && path)
        folder = savers::Narrow(path);
    // The shell's buffer must be freed whether or not the call succeeded; CoTaskMemFree accepts
    // null.
    CoTaskMemFree(path);
    return folder;
}

// The files through the wide functions, on UTF-8 paths of any length; a
// write replaces the file whole or leaves it as it was.
class TWideSettingsFiles : public TSettingsFiles {
public:
    std::optional<std::string> Read(const std::string& path) const override {
        const savers::KernelHandle file(CreateFileW(savers::LongPath(path).c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return std::nullopt;
        std::string bytes;
        char chunk[65536];
        DWORD got = 0;
        bool ok = true;
        // ReadFile reports the end of a file as success with zero bytes, so the loop ends either
        // there or on an error, and ok tells the two apart.
        while ((ok = ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0)
            bytes.append(chunk, got);
        // Bytes read before an error are dropped, so half a file is not taken for a complete one.
        if (!ok) return std::nullopt;
        return bytes;
    }
    bool Write(const std::string& path, const std::string& bytes) const override {
        try {
            savers::WriteFileAtomically(path, bytes.data(), bytes.size());
            return true;
        } catch (const savers::FileError&) {
            // A refused write becomes a plain false, the form in which TSettingsFiles reports it.
            return false;
        }
    }
    bool Exists(const std::string& path) const override {
        const DWORD attributes = GetFileAttributesW(savers::LongPath(path).c_str());
        // A folder that happens to have the file's name does not count as the file.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    void Remove(const std::string& path) const override { DeleteFileW(savers::LongPath(path).c_str()); }
};

std::string WithoutTrailingBackslash(std::string path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// The system's ANSI code page, without best-fit substitutes: a character
// that has no exact form there sends the file to UTF-16.
class TSystemAnsiCodePage : public TAnsiCodePage {
public:
    std::optional<std::string> FromUtf8(std::string_view utf8) const override {
        return savers::NarrowAnsiExactly(savers::Widen(utf8));
    }
    std::string ToUtf8(std::string_view ansi) const override { return savers::Narrow(savers::WidenAnsi(ansi)); }
};

}  // namespace

const TSettingsFiles& WindowsSettingsFiles() {
    static const TWideSettingsFiles files;
    return files;
}

const TAnsiCodePage& SystemAnsiCodePage() {
    static const TSystemAnsiCodePage codePage;
    return codePage;
}

SettingsLocation WindowsSettingsLocation() {
    SettingsLocation location;
    location.CodePage = &SystemAnsiCodePage();
    location.Files = &WindowsSettingsFiles();
    const std::string windows = WithoutTrailingBackslash(WindowsDirectory());
    location.Path = windows + "\\" + SettingsFileName;

    const std::string appData = LocalAppDataFolder();
    if (!appData.empty()) {
        // The Windows directory without its drive: "C:\Windows" gives "\Windows".
        std::string folder = windows;
        if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
        if (folder.empty() || folder.front() != '\\') folder.insert(folder.begin(), '\\');
        location.FallbackPath = WithoutTrailingBackslash(appData) + "\\VirtualStore" + folder + "\\" + SettingsFileName;
        // The path is captured by value because the callback outlives this local variable.
        location.PrepareFallback = [path = location.FallbackPath] { CreateFoldersFor(path); };
    }
    return location;
}

void CreateFoldersFor(const std::string& filePath) {
    std::size_t end = filePath.find_last_of("\\/");
    if (end == std::string::npos) return;
    // Skip the drive ("C:\") or the server and share of a UNC path.
    std::size_t start = 0;
    if (filePath.size() > 2 && filePath[1] == ':') start = 3;
    // Creates the folders from the outside in, up to the last separator, so the file name is not
    // made a folder: "C:\a\b\f.ini" gives "C:\a", then "C:\a\b". A folder that exists makes the
    // call fail without harm; a real failure shows when the file is written.
    for (std::size_t at = filePath.find_first_of("\\/", start); at != std::string::npos && at <= end;
         at = filePath.find_first_of("\\/", at + 1)) {
        if (at == 0) continue;
        CreateDirectoryW(savers::LongPath(filePath.substr(0, at)).c_str(), nullptr);
    }
}

void LoadSettings(TSettings& settings) { LoadSettings(settings, WindowsSettingsLocation()); }

void SaveSettings(const TSettings& settings) { SaveSettings(settings, WindowsSettingsLocation()); }

bool SettingsFileFound() { return SettingsFileFound(WindowsSettingsLocation()); }

}  // namespace vistello

/*
 * Builds the path of the settings file under the Windows directory plus a per-user fallback, and
 * passes both to the overloads that take a SettingsLocation. The short forms at the end work the
 * location out again on each call. Doing so creates no folders; that waits until PrepareFallback
 * is run.
 */
#include "SettingsLocation.h"

#include <windows.h>
#include <shlobj.h>

namespace vistello {

namespace {

std::string WindowsDirectory() {
    char buffer[MAX_PATH + 1] = {};
    UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    // Zero means failure, and a length that does not fit means the buffer holds no usable path.
    if (length == 0 || length >= sizeof buffer) return "C:\\Windows";
    return std::string(buffer, length);
}

std::string WithoutTrailingBackslash(std::string path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

}  // namespace

SettingsLocation WindowsSettingsLocation() {
    SettingsLocation location;
    const std::string windows = WithoutTrailingBackslash(WindowsDirectory());
    location.Path = windows + "\\" + SettingsFileName;

    char appData[MAX_PATH + 1] = {};
    // If this lookup fails, FallbackPath and PrepareFallback keep their defaults.
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)) &&
        appData[0] != '\0') {
        // The Windows directory without its drive: "C:\Windows" gives "\Windows".
        std::string folder = windows;
        if (folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
        if (folder.empty() || folder.front() != '\\') folder.insert(folder.begin(), '\\');
        location.FallbackPath = WithoutTrailingBackslash(appData) + "\\VirtualStore" + folder + "\\" + SettingsFileName;
        // Captures its own copy of the path, so the callback does not depend on this local object.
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
    // Parents come first, because CreateDirectoryA makes one level at a time: "C:\A\B\f.ini" gives
    // "C:\A", then "C:\A\B". Stopping at the last separator keeps the file name from becoming a
    // folder.
    for (std::size_t at = filePath.find_first_of("\\/", start); at != std::string::npos && at <= end;
         at = filePath.find_first_of("\\/", at + 1)) {
        if (at == 0) continue;
        // The result is ignored, since the call also fails for a folder that already exists.
        CreateDirectoryA(filePath.substr(0, at).c_str(), nullptr);
    }
}

void LoadSettings(TSettings& settings) { LoadSettings(settings, WindowsSettingsLocation()); }

void SaveSettings(const TSettings& settings) { SaveSettings(settings, WindowsSettingsLocation()); }

bool SettingsFileFound() { return SettingsFileFound(WindowsSettingsLocation()); }

}  // namespace vistello

/*
 * Asks Windows for folders in UTF-16 and hands them on as UTF-8 through Narrow, with an empty
 * string when a lookup fails.
 */
#include "Folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "Text.h"
#include "common/Readme.h"

namespace savers {

std::string ProgramFolder() {
    std::wstring path(32768, L'\0');
    // The call returns the path's length without the terminating zero, so this cuts the buffer to
    // fit; a failure returns 0 and leaves the path empty.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : Narrow(path.substr(0, slash));
}

std::string InstalledSaversFolder() {
    wchar_t local[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local))) return {};
    return Narrow(std::wstring(local) + L"\\Programs\\Savers");
}

std::string PicturesFolder() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path)) && path) folder = path;
    // Needed after a failed call too; null is allowed here.
    CoTaskMemFree(path);
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return Narrow(folder);
}

std::string ReadmePage() {
    return ReadmeAddress({ProgramFolder(), InstalledSaversFolder()}, [](const std::string& path) {
        return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    });
}

}  // namespace savers

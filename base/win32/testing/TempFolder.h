// For the Windows tests: a fresh folder with a Unicode name in the temporary
// folder, removed with all it holds, and a whole file read back.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace savers::testing {

class TempFolder {
public:
    TempFolder() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        static int made = 0;
        path_ = std::wstring(temp) + L"savers-test-\u00FC\u65E5-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++made);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() { RemoveAll(LongPath(path_)); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    // A name inside the folder, UTF-8.
    std::string operator/(const std::wstring& name) const { return Narrow(path_ + L"\\" + name); }
    // The names of the files in the folder or one of its subfolders (a
    // long-path one's too).
    std::vector<std::wstring> Names(const std::wstring& sub = L"") const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        const std::wstring in = LongPath(sub.empty() ? path_ : path_ + L"\\" + sub);
        const FindHandle search(FindFirstFileW((in + L"\\*").c_str(), &found));
        if (!search) return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        } while (FindNextFileW(search.Get(), &found));
        return names;
    }

private:
    static void RemoveAll(const std::wstring& folder) {
        WIN32_FIND_DATAW found;
        {
            const FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
            if (search) {
                do {
                    const std::wstring name = found.cFileName;
                    if (name == L"." || name == L"..") continue;
                    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                        RemoveAll(folder + L"\\" + name);
                    else
                        DeleteFileW((folder + L"\\" + name).c_str());
                } while (FindNextFileW(search.Get(), &found));
            }
        }
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring path_;
};

// The whole file (UTF-8 name, long paths allowed); empty when it cannot be read.
inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
    const KernelHandle file(
        CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    std::vector<std::uint8_t> data(GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    ReadFile(file.Get(), data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    data.resize(read);
    return data;
}

}  // namespace savers::testing

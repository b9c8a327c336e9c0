/*
 * Finds the running program's path and reads a whole file into memory. The path lookup reports
 * failure as an empty string, the read by throwing, so callers must handle both.
 */
#include "OwnFile.h"

#include <windows.h>

#include <algorithm>

#include "PuzzleErrors.h"
#include "win32/Files.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace puzzle {

std::wstring OwnModulePath() {
    // The buffer grows until the name fits; names never exceed 32767 characters.
    for (DWORD size = MAX_PATH; size <= 65536; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), size);
        if (n == 0) return {};
        // A name cut short returns the full buffer size, so only a smaller count proves it
        // complete.
        if (n < size) {
            path.resize(n);
            return path;
        }
    }
    return {};
}

std::vector<std::uint8_t> ReadFileWide(const std::wstring& path) {
    const std::string shown = savers::Narrow(path);
    const savers::KernelHandle file(CreateFileW(savers::LongPath(path).c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw PuzzleFileError("cannot open " + shown);
    std::vector<std::uint8_t> bytes;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file.Get(), &size) != 0 && size.QuadPart >= 0 &&
              static_cast<std::uint64_t>(size.QuadPart) <= bytes.max_size() / 2;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            // ReadFile counts in 32 bits, so large files are read in pieces of at most 1 GiB.
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD got = 0;
            // Zero bytes before the expected end means the file shrank; without this check the
            // loop would never finish. An empty file skips the loop and succeeds.
            ok = ReadFile(file.Get(), bytes.data() + done, want, &got, nullptr) != 0 && got > 0;
            done += got;
        }
    }
    if (!ok) throw PuzzleFileError("cannot read " + shown);
    return bytes;
}

}  // namespace puzzle
